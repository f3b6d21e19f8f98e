// A real HTTP server on 127.0.0.1 for the download tests (cpp-httplib): serves files from memory
// with Range support, and can misbehave per path on purpose: answer a Range with 200, send a wrong
// Content-Range, fail with a status, drop the connection, drip or stall, redirect in a loop. It
// records every request it gets.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace kel::test {

struct ServedFile {
  std::string body;
  bool ignoreRange = false;                  // answer every request with 200 and the whole body
  std::optional<int64_t> contentRangeStart;  // answer ranges with a 206 starting here instead
  int failStatus = 0;                        // answer with this status ...
  int failCount = -1;                        // ... this many times (-1: always)
  int64_t dropAfter = -1;                    // close the connection after this many body bytes ...
  int dropCount = -1;                        // ... in this many responses (-1: always)
  int64_t dripBytes = 0;                     // send the body in blocks of this size ...
  int dripIntervalMs = 0;                    // ... this far apart
  int64_t stallAfter = -1;                   // after this many body bytes, send nothing for ...
  int stallMs = 0;                           // ... this long
  std::string sha;                           // unused by the server; for tests that keep notes
};

struct RecordedRequest {
  std::string method;
  std::string path;
  std::string range;  // the Range header, empty when none
};

class ContentServer {
 public:
  ContentServer();
  ~ContentServer();
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  // "http://127.0.0.1:PORT" + path.
  std::string url(const std::string& path = "/") const;
  int port() const { return port_; }

  void put(const std::string& path, std::string body);
  void put(const std::string& path, ServedFile file);
  ServedFile& file(const std::string& path);  // must exist; change it between requests only
  void remove(const std::string& path);
  // Every path gets this delay after each 16 KiB block (slows whole runs down for kill tests).
  void set_block_delay_ms(int ms) { block_delay_ms_ = ms; }

  std::vector<RecordedRequest> requests(const std::string& path = "") const;
  void clear_requests();
  // Body bytes written to sockets so far.
  int64_t bytes_sent() const { return bytes_sent_.load(); }

  void stop();

 private:
  void handle(const void* request, void* response);
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::map<std::string, ServedFile> files_;
  std::vector<RecordedRequest> requests_;
  std::atomic<int64_t> bytes_sent_{0};
  std::atomic<int> block_delay_ms_{0};
  std::atomic<bool> stopping_{false};
};

}  // namespace kel::test
