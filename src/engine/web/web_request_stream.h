// A blocking HTTP client over one libcurl transfer: open a request and wait for its status and
// headers, then read the body in blocks, each read waiting until bytes arrive. For callers that
// wait on the calling thread (a HEAD probe, the blocking downloader); at most a small window of
// the body is held in memory, the transfer pauses while it is full.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class HttpStream {
 public:
  struct Options {
    std::string method = "GET";  // GET or HEAD
    std::vector<std::pair<std::string, std::string>> headers;
    double timeout = 30;  // seconds for Open, and for each Read to see a byte
    int redirectLimit = 32;
    bool useProxy = true;
    bool keepAlive = true;
    std::string caFile;  // PEM certificate authorities in place of the system's; empty: the system's
  };

  HttpStream();
  ~HttpStream();
  HttpStream(const HttpStream&) = delete;
  HttpStream& operator=(const HttpStream&) = delete;

  // Sends the request and waits until the final response's status and headers have arrived.
  // False on a network error or time-out (see error()); an error status is a true open.
  bool Open(const std::string& url, const Options& options);
  long statusCode() const { return status_; }
  // The body length the response announced; -1 when it announced none.
  int64_t contentLength() const { return content_length_; }
  std::string header(std::string_view name) const;
  // Waits for body bytes and copies up to `out.size()` of them. Returns the count, 0 at the end
  // of the body, -1 on a network error or when no byte came within the time-out.
  int64_t Read(std::span<uint8_t> out);
  // True once the whole body has been read.
  bool atEnd() const;
  const std::string& error() const { return error_; }
  // Ends the transfer; further reads return -1.
  void Close();

 private:
  struct State;
  bool pump(double timeout, bool until_headers);
  std::unique_ptr<State> state_;
  long status_ = 0;
  int64_t content_length_ = -1;
  double timeout_ = 30;
  std::string error_;
};

}  // namespace engine
