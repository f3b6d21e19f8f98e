// The engine's web request queue: every sent WebRequest runs here, on one libcurl multi handle
// that is advanced at the start of every frame of the current Runtime (it attaches itself when a
// request is sent); a GET of a plain "file://" address is read here without libcurl. An advance moves what the network
// has delivered to the handlers, finishes the requests that ended and starts waiting ones; it never waits for the
// network.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/web/web_request.h"

namespace engine {

class Runtime;

class WebRequestQueue {
 public:
  // The process's one queue. Main thread only.
  static WebRequestQueue& instance();
  ~WebRequestQueue();
  WebRequestQueue(const WebRequestQueue&) = delete;
  WebRequestQueue& operator=(const WebRequestQueue&) = delete;

  // One frame's work. Keeps taking data while it arrives, up to the frame budget.
  void advance();
  // Blocks up to `seconds` until a running request has news, then advances. For code that runs
  // without frames (tools) and for tests.
  void wait_and_advance(double seconds);

  // Requests running at once; the rest wait in order (default 16).
  void set_max_active(size_t n) { max_active_ = n == 0 ? 1 : n; }
  // Longest time one advance keeps reading while data keeps arriving (default 5 ms).
  void set_frame_budget(double seconds) { frame_budget_ = seconds; }
  // A PEM file of the certificate authorities https peers are checked against, in place of the
  // system's store; empty (the default) for the system's. Read when a request starts.
  void set_ca_file(std::string path) { ca_file_ = std::move(path); }
  const std::string& ca_file() const { return ca_file_; }
  size_t active_count() const { return active_.size(); }
  size_t waiting_count() const { return waiting_.size(); }

 private:
  friend class WebRequest;
  WebRequestQueue();
  void submit(std::shared_ptr<WebRequest> request);
  void cancel(WebRequest& request, const char* why);
  void attach_to_current_runtime();
  void start_waiting();
  void collect_finished();
  void check_idle();
  void finish(std::shared_ptr<WebRequest> request, int code);  // code: a CURLcode
  void fail_unstarted(std::shared_ptr<WebRequest> request, const std::string& error);
  void perform_once();
  // libcurl's multi handle, made (and libcurl loaded) when the first transfer needs it.
  void* multi();
  // Local files: read within the frame's budget, each handed on as libcurl would.
  struct FileServe;
  bool step_file(FileServe& f, double budget_end);
  void finish_file(FileServe& f);
  void serve_files(double budget_seconds);

  struct Attachment;
  void* multi_ = nullptr;  // CURLM*
  std::vector<std::unique_ptr<FileServe>> files_;
  bool in_files_ = false;  // handing a file's data on: aborts wait for the step to end
  std::vector<std::shared_ptr<WebRequest>> active_;
  std::vector<std::shared_ptr<WebRequest>> waiting_;
  std::vector<std::shared_ptr<WebRequest>> cancelled_;  // aborted inside a transfer callback
  std::vector<std::pair<Runtime*, std::weak_ptr<Attachment>>> attached_;
  size_t max_active_ = 16;
  std::string ca_file_;
  double frame_budget_ = 0.005;
  bool in_perform_ = false;
  size_t bytes_this_round_ = 0;
};

}  // namespace engine
