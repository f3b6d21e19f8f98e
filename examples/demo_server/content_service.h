// The demo's content server: serves the files below a folder over HTTP (GET and HEAD, one byte
// range per request, "bytes=FIRST-" or "bytes=FIRST-LAST"), refusing any path that leaves the
// folder. For tests it can cut a file's transfer after a number of body bytes, a number of times,
// closing the connection as a failing network would.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "server_log.h"

namespace httplib {
class Server;
}

namespace kel::demo {

struct CutRule {
  std::int64_t afterBytes = 0;
  int times = 1;
};

class ContentService {
 public:
  // Throws std::runtime_error when the folder is not one or the port cannot be had.
  ContentService(const std::string& root, const std::string& host, int port, std::map<std::string, CutRule> cuts,
                 ServerLog& log);
  ~ContentService();
  ContentService(const ContentService&) = delete;
  ContentService& operator=(const ContentService&) = delete;

  int port() const { return port_; }
  void Stop();

 private:
  void Handle(const void* request, void* response);

  std::string root_;
  ServerLog& log_;
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex cutsMutex_;
  std::map<std::string, CutRule> cuts_;  // relative path -> rule
  std::atomic<bool> stopped_{false};
};

}  // namespace kel::demo
