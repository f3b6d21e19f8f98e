// Web requests: GET, POST of form fields and HEAD over http, https and file://, run by the
// engine's web request queue (libcurl's multi interface) that the Runtime advances once per frame.
// Nothing here blocks the main thread. A request is an AsyncOperation, so a routine can wait on it:
//
//   auto request = engine::WebRequest::Get(url);
//   co_yield request->SendWebRequest();
//   if (request->isNetworkError() || request->isHttpError()) ... else use(request->text());
//
// The body goes to a DownloadHandler as it arrives (a memory buffer unless another one is given);
// every handler event and the completion run on the main thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/object/async_operation.h"

namespace engine {

class WebRequest;
class WebRequestQueue;

enum class WebRequestResult {
  InProgress = 0,
  Success = 1,
  ConnectionError = 2,      // no answer: resolution, connection, time-out, abort, broken transfer
  ProtocolError = 3,        // the server answered with an error status (400 and above)
  DataProcessingError = 4,  // the download handler refused the data
};

// Receives the body of a response while it arrives.
class DownloadHandler {
 public:
  virtual ~DownloadHandler() = default;
  // The final response (after redirects) has begun: status and headers are readable on
  // `request`. Called once, before any data.
  virtual void ReceiveResponse(WebRequest& request) { (void)request; }
  // The response announced the length of its body (for a resumed transfer, the remaining part).
  virtual void ReceiveContentLength(uint64_t contentLength) { (void)contentLength; }
  // One block of the body. Returning false stops the transfer: the request then ends with
  // DataProcessingError.
  virtual bool ReceiveData(std::span<const uint8_t> data) = 0;
  // The transfer ended without a network error (also for an error status).
  virtual void CompleteContent() {}
  // Why the handler refused data, for the request's error text.
  virtual std::string refusalReason() const { return "the download handler refused the data"; }
};

// Keeps the body in memory; with a limit, a longer body stops the transfer.
class DownloadHandlerBuffer final : public DownloadHandler {
 public:
  explicit DownloadHandlerBuffer(size_t limit = 0) : limit_(limit) {}
  bool ReceiveData(std::span<const uint8_t> data) override;
  std::string refusalReason() const override;
  const std::string& text() const { return body_; }
  bool overflowed() const { return overflowed_; }

 private:
  std::string body_;
  size_t limit_;  // 0: none
  bool overflowed_ = false;
};

class WebRequest final : public AsyncOperation, public std::enable_shared_from_this<WebRequest> {
 public:
  static std::shared_ptr<WebRequest> Get(std::string url);
  // A POST of `fields` as "application/x-www-form-urlencoded".
  static std::shared_ptr<WebRequest> Post(std::string url, const std::map<std::string, std::string>& fields);
  static std::shared_ptr<WebRequest> Head(std::string url);
  WebRequest(std::string method, std::string url);
  ~WebRequest() override;
  WebRequest(const WebRequest&) = delete;
  WebRequest& operator=(const WebRequest&) = delete;

  const std::string& method() const { return method_; }
  const std::string& url() const { return url_; }

  // Settings, read when the request is sent.
  void SetRequestHeader(std::string name, std::string value);
  const std::vector<std::pair<std::string, std::string>>& requestHeaders() const { return request_headers_; }
  void set_body(std::string body, std::string contentType);
  // Seconds for the whole request; 0 (the default) for none.
  void set_timeout(double seconds) { timeout_ = seconds; }
  // Seconds without a received byte (headers or body) before the request fails; 0 for none.
  void set_idle_timeout(double seconds) { idle_timeout_ = seconds; }
  // Fails the transfer when it stays below `bytesPerSecond` for `seconds`.
  void set_low_speed_limit(long bytesPerSecond, long seconds) {
    low_speed_limit_ = bytesPerSecond;
    low_speed_time_ = seconds;
  }
  // Redirects followed at most (default 32); 0 makes any redirect an error.
  void set_redirect_limit(int limit) { redirect_limit_ = limit < 0 ? 0 : limit; }
  int redirectLimit() const { return redirect_limit_; }
  // The size of the blocks handed to the download handler (0: libcurl's default).
  void set_receive_buffer_size(size_t bytes) { receive_buffer_size_ = bytes; }
  // Chunked bodies are decoded by libcurl in any case; kept so callers can state it.
  void set_chunked_transfer(bool allowed) { chunked_transfer_ = allowed; }
  void set_download_handler(std::shared_ptr<DownloadHandler> handler) { handler_ = std::move(handler); }
  const std::shared_ptr<DownloadHandler>& downloadHandler() const { return handler_; }

  // Queues the request on the engine's web request queue and returns it, to wait on. A request
  // is sent once; sending it again changes nothing.
  std::shared_ptr<WebRequest> SendWebRequest();
  // Ends a request that has not ended, with ConnectionError "Request aborted". Safe from inside
  // the request's own handler.
  void Abort();

  // The outcome, readable once the request is done.
  WebRequestResult result() const { return result_; }
  // Connection or data-processing errors: the transfer did not complete.
  bool isNetworkError() const {
    return result_ == WebRequestResult::ConnectionError || result_ == WebRequestResult::DataProcessingError;
  }
  // The server answered with a status of 400 or above.
  bool isHttpError() const { return result_ == WebRequestResult::ProtocolError; }
  // The final response's status; 0 before it began. A file:// address that was read gives 200.
  long responseCode() const { return response_code_; }
  // What went wrong, empty on success ("HTTP/1.1 404 Not Found" for an error status).
  const std::string& error() const { return error_; }
  // A header of the final response (name compared without case); empty when absent.
  std::string GetResponseHeader(std::string_view name) const;
  const std::map<std::string, std::string>& responseHeaders() const { return response_headers_; }
  // Body bytes received so far.
  uint64_t downloadedBytes() const { return downloaded_bytes_; }
  // The body kept by the default buffer handler; empty with another handler.
  std::string text() const;

 private:
  friend class WebRequestQueue;
  struct Transfer;  // libcurl state while queued or running

  std::string method_;
  std::string url_;
  std::vector<std::pair<std::string, std::string>> request_headers_;
  std::string body_;
  bool has_body_ = false;
  double timeout_ = 0;
  double idle_timeout_ = 0;
  long low_speed_limit_ = 0;
  long low_speed_time_ = 0;
  int redirect_limit_ = 32;
  size_t receive_buffer_size_ = 0;
  bool chunked_transfer_ = true;
  std::shared_ptr<DownloadHandler> handler_;

  bool sent_ = false;
  WebRequestResult result_ = WebRequestResult::InProgress;
  long response_code_ = 0;
  std::string error_;
  std::map<std::string, std::string> response_headers_;  // lower-case names
  uint64_t downloaded_bytes_ = 0;
  std::unique_ptr<Transfer> transfer_;
};

// "file://" + the absolute form of `path`, with the characters an address cannot hold escaped.
std::string FileUrl(const std::string& path);

}  // namespace engine
