/*
 * Runs web requests a little per frame on the thread that calls advance(). A sent request enters
 * waiting_, and start_waiting moves it either to files_, where step_file reads it in blocks, or to
 * active_, where libcurl drives it through the callbacks of its Transfer. Both ways feed the
 * request's download handler and end by setting result and error before complete(). Handlers and
 * completion listeners may send or abort requests, so the lists are put in order before listeners
 * run, and in_perform_ and in_files_ put off changes that cannot be made in the middle of a step.
 */
#include "engine/web/web_request_queue.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>

#include "engine/base/logger.h"
#include "engine/base/strings.h"
#include "engine/object/runtime.h"
#include "engine/web/local_file_read.h"
#include "engine/web/web_request_curl.h"

namespace engine {

namespace {
using SteadyClock = std::chrono::steady_clock;

// Gone once the queue has been destroyed at exit: requests released later (by other statics)
// must not reach it. Constant-initialised, so it outlives every destructor.
enum class QueueState { NotMade, Alive, Gone };
// Set by the queue's constructor and destructor; SendWebRequest and Abort read it before they call
// instance(), which would otherwise hand out a destroyed object.
QueueState g_queue_state = QueueState::NotMade;

// Steady time, so a change of the system clock cannot stretch or cut a budget.
double now_seconds() { return std::chrono::duration<double>(SteadyClock::now().time_since_epoch()).count(); }

double seconds_since(SteadyClock::time_point t) {
  return std::chrono::duration<double>(SteadyClock::now() - t).count();
}

// "10", "2.5", "0.25": at most three decimals, none that are trailing zeros.
std::string timeout_seconds_text(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  // 2.5 prints as "2.500" and becomes "2.5"; 10 prints as "10.000", where the point stops the
  // stripping, and ends as "10" once the point goes too.
  std::string out = text;
  while (!out.empty() && out.back() == '0') out.pop_back();
  if (!out.empty() && out.back() == '.') out.pop_back();
  return out;
}
}  // namespace

// libcurl's side of one request, from the moment it is queued until it ends.
struct WebRequest::Transfer {
  WebRequestQueue* queue = nullptr;
  // The request owns this object through transfer_, so a plain pointer back is enough; a shared
  // one would keep both alive for good.
  WebRequest* request = nullptr;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  // libcurl writes here while the transfer runs, so the buffer must live as long as the easy
  // handle.
  char error[CURL_ERROR_SIZE] = {};
  SteadyClock::time_point started = SteadyClock::now();
  // Initialised from started, which therefore has to be declared before it.
  SteadyClock::time_point last_activity = started;
  std::string status_line;
  bool response_started = false;
  bool refused = false;  // the handler refused data or failed
  std::string refusal;
  bool abort_requested = false;  // Abort() while libcurl was inside a callback
  // The idle time-out alone; the limit on the whole request sets past_deadline.
  bool timed_out = false;
  bool past_deadline = false;
  bool file_url = false;

  // The easy handle refers to the header list without copying it, so the handle goes first. By
  // then it must have left the multi handle, which the queue sees to before it resets transfer_.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
  }

  // Only records the refusal. The data callback then returns 0 to stop libcurl, and finish turns
  // the record into DataProcessingError.
  void refuse(std::string why) {
    refused = true;
    refusal = std::move(why);
  }

  // The final response has begun: status, headers and length go to the handler once.
  void begin_response() {
    if (response_started) return;
    response_started = true;
    long code = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    // libcurl has no status for a file, so one it could read counts as 200.
    if (file_url && code == 0) code = 200;
    request->response_code_ = code;
    DownloadHandler* handler = request->handler_.get();
    if (!handler) return;
    try {
      handler->ReceiveResponse(*request);
      // Stays -1 when the length is unknown. A HEAD answer may state a length, but no body
      // follows, so the handler is not told.
      curl_off_t length = -1;
      if (!abort_requested && !refused &&
          curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK && length >= 0 &&
          request->method_ != "HEAD") {
        handler->ReceiveContentLength(static_cast<uint64_t>(length));
      }
    } catch (const std::exception& e) {
      refuse(std::string("download handler failed: ") + e.what());
    }
  }

  // Called by libcurl for each header line. Returning anything but n makes libcurl fail the
  // transfer, which is how an abort takes hold here.
  static size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    t->last_activity = SteadyClock::now();
    t->queue->bytes_this_round_ += n;
    if (t->abort_requested) return 0;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
      // A new response (after a redirect or an interim 100): only the last one's headers count.
      t->request->response_headers_.clear();
      t->status_line = trim(line);
      return n;
    }
    const size_t colon = line.find(':');
    // The blank line that ends the headers has no colon and is passed over.
    if (colon == std::string_view::npos) return n;
    std::string name(trim(line.substr(0, colon)));
    ascii_lower_in_place(name);
    std::string value(trim(line.substr(colon + 1)));
    auto& headers = t->request->response_headers_;
    auto it = headers.find(name);
    if (it == headers.end())
      headers.emplace(std::move(name), std::move(value));
    else
      it->second += ", " + value;
    // Repeated headers have been joined: two lines with values "a" and "b" read as "a, b".
    return n;
  }

  static size_t on_data(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    t->last_activity = SteadyClock::now();
    t->queue->bytes_this_round_ += n;
    if (t->abort_requested || t->refused) return 0;
    // The first block starts the response, after the redirects have been followed. ReceiveResponse
    // may abort or throw, hence the same check again before data is handed on.
    t->begin_response();
    if (t->abort_requested || t->refused) return 0;
    // Counted before the handler sees the block, so a refused block is included.
    t->request->downloaded_bytes_ += n;
    DownloadHandler* handler = t->request->handler_.get();
    if (!handler || n == 0) return n;
    // An exception must not travel through libcurl's C code, so it becomes a refusal, reported
    // once libcurl has returned.
    try {
      if (!handler->ReceiveData({reinterpret_cast<const uint8_t*>(data), n})) {
        t->refuse(handler->refusalReason());
        return 0;
      }
    } catch (const std::exception& e) {
      t->refuse(std::string("download handler failed: ") + e.what());
      return 0;
    }
    return t->abort_requested ? 0 : n;
  }
};

WebRequest::WebRequest(std::string method, std::string url) : method_(std::move(method)), url_(std::move(url)) {}
// Defined here, where Transfer is a complete type, because unique_ptr needs that to delete it.
WebRequest::~WebRequest() = default;

std::shared_ptr<WebRequest> WebRequest::SendWebRequest() {
  // Needs the request to be held by a shared_ptr already, as the static makers do; otherwise this
  // throws.
  auto self = shared_from_this();
  if (!sent_) {
    // Set before submitting, as the request may complete inside submit and its listeners may call
    // this again.
    sent_ = true;
    if (g_queue_state == QueueState::Gone) {
      result_ = WebRequestResult::ConnectionError;
      error_ = "the web request queue has shut down";
      complete();
      return self;
    }
    WebRequestQueue::instance().submit(self);
  }
  return self;
}

void WebRequest::Abort() {
  if (isDone()) return;
  // Aborted before it was sent: it ends here, and marking it sent turns a later SendWebRequest
  // into a no-op that returns the finished request.
  if (!sent_) {
    sent_ = true;
    result_ = WebRequestResult::ConnectionError;
    error_ = "Request aborted";
    complete();
    return;
  }
  if (g_queue_state == QueueState::Alive) WebRequestQueue::instance().cancel(*this, "Request aborted");
}

// Expires with the Runtime whose frame-start hook holds it.
struct WebRequestQueue::Attachment {};

WebRequestQueue& WebRequestQueue::instance() {
  static WebRequestQueue queue;
  return queue;
}

// A file being read for a request: begun (status and length handed on), or ended by an abort or
// a refusal, with the outcome finish_file gives the request.
struct WebRequestQueue::FileServe {
  std::shared_ptr<WebRequest> request;
  detail::LocalFileRead read;
  bool started = false;
  bool aborted = false;
  // Success also means "nothing has gone wrong yet"; step_file stops as soon as it holds another
  // value.
  WebRequestResult result = WebRequestResult::Success;
  std::string error{};
};

WebRequestQueue::WebRequestQueue() { g_queue_state = QueueState::Alive; }

// Made on first need, so a run that reads only plain files does not start libcurl. May return
// null, in which case the next call tries again.
void* WebRequestQueue::multi() {
  if (!multi_) {
    detail::curl_global_once();
    multi_ = curl_multi_init();
  }
  return multi_;
}

WebRequestQueue::~WebRequestQueue() {
  // Set before anything is released, so that handlers destroyed below cannot get back into the
  // queue.
  g_queue_state = QueueState::Gone;
  files_.clear();
  for (auto& r : active_) {
    // libcurl's order: take the easy handle out of the multi handle, clean it up (reset does), and
    // clean up the multi handle last. The requests are dropped without complete(), so their
    // listeners do not run.
    if (r->transfer_ && r->transfer_->easy) curl_multi_remove_handle(static_cast<CURLM*>(multi_), r->transfer_->easy);
    r->transfer_.reset();
  }
  if (multi_) curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void WebRequestQueue::attach_to_current_runtime() {
  Runtime* rt = Runtime::current();
  if (!rt) return;
  // Stale entries go first: a new Runtime may lie at the address of a destroyed one, and would be
  // taken for attached and get no hook.
  std::erase_if(attached_, [](const auto& a) { return a.second.expired(); });
  for (const auto& a : attached_) {
    if (a.first == rt) return;
  }
  auto token = std::make_shared<Attachment>();
  attached_.emplace_back(rt, token);
  // The hook holds the token and attached_ just watches it, so the entry expires when the Runtime
  // drops its hooks.
  rt->add_frame_start([this, token] {
    try {
      advance();
    } catch (const std::exception& e) {
      log().error(std::string("web requests: ") + e.what());
    }
  });
}

void WebRequestQueue::submit(std::shared_ptr<WebRequest> request) {
  attach_to_current_runtime();
  waiting_.push_back(std::move(request));
  // A transfer cannot be added from inside a libcurl callback; perform_once starts what was queued
  // meanwhile.
  if (!in_perform_) start_waiting();
}

void WebRequestQueue::fail_unstarted(std::shared_ptr<WebRequest> request, const std::string& error) {
  request->transfer_.reset();
  request->result_ = WebRequestResult::ConnectionError;
  request->error_ = error;
  // Last, since listeners read the outcome and may send new requests.
  request->complete();
}

// Fills free slots in order of sending. Files do not count towards max_active_, though they wait
// in the same line and start only while a slot is free. A failed start runs listeners that may
// come back here, so each request leaves waiting_ first and the loop looks at both lists afresh on
// every pass.
void WebRequestQueue::start_waiting() {
  while (active_.size() < max_active_ && !waiting_.empty()) {
    std::shared_ptr<WebRequest> r = waiting_.front();
    waiting_.erase(waiting_.begin());
    if (r->isDone()) continue;
    if (r->method_ == "GET" && detail::is_file_url(r->url_)) {
      // When the reader does not take the address, the request goes on to libcurl below.
      if (auto read = detail::LocalFileRead::Open(r->url_, r->receive_buffer_size_)) {
        // step_file uses the handler without a null check, so there must be one by now.
        if (!r->handler_) r->handler_ = std::make_shared<DownloadHandlerBuffer>();
        files_.push_back(std::make_unique<FileServe>(FileServe{.request = r, .read = std::move(*read)}));
        continue;
      }
    }
    auto* multi = static_cast<CURLM*>(this->multi());
    if (!multi) {
      fail_unstarted(r, "cannot start the transfer");
      continue;
    }

    // Held locally until libcurl has accepted it, so that every early continue frees the handle
    // and headers.
    auto t = std::make_unique<WebRequest::Transfer>();
    t->queue = this;
    t->request = r.get();
    t->file_url = detail::is_file_url(r->url_);
    t->easy = curl_easy_init();
    if (!t->easy) {
      fail_unstarted(r, "cannot create a transfer");
      continue;
    }
    CURL* easy = t->easy;
    detail::CurlTransferOptions options;
    options.redirectLimit = r->redirect_limit_;
    // The whole-request time-out is checked with the idle one (check_idle), so it reports as
    // itself rather than as libcurl's generic time-out.
    options.caFile = ca_file_;
    options.lowSpeedLimit = r->low_speed_limit_;
    options.lowSpeedTime = r->low_speed_time_;
    options.receiveBufferSize = static_cast<long>(r->receive_buffer_size_);
    detail::apply_common_options(easy, options, t->error);
    // collect_finished finds its way back from the easy handle through this pointer. Moving the
    // unique_ptr later does not change the address.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &WebRequest::Transfer::on_header);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &WebRequest::Transfer::on_data);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    if (r->method_ == "HEAD") {
      curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    } else if (r->method_ == "POST") {
      // The size has to come before COPYPOSTFIELDS, which copies that many bytes; without it the
      // copy would stop at the first zero byte of the body.
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r->body_.size()));
      curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, r->body_.c_str());
    } else if (r->method_ != "GET") {
      curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, r->method_.c_str());
      if (r->has_body_) {
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r->body_.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, r->body_.c_str());
      }
    }
    for (const auto& [name, value] : r->request_headers_) {
      // curl_slist_append copies the text, so the temporary string may go.
      t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
    }
    t->headers = curl_slist_append(t->headers, "Expect:");  // no 100-continue round trip
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
    if (!r->handler_) r->handler_ = std::make_shared<DownloadHandlerBuffer>();

    if (curl_easy_setopt(easy, CURLOPT_URL, r->url_.c_str()) != CURLE_OK) {
      fail_unstarted(r, "malformed address: " + r->url_);
      continue;
    }
    // Both clocks start here, so time spent waiting for a slot does not count towards a time-out.
    t->started = t->last_activity = SteadyClock::now();
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
      fail_unstarted(r, "cannot start the transfer");
      continue;
    }
    r->transfer_ = std::move(t);
    active_.push_back(std::move(r));
  }
}

// Settles the outcome of a transfer that has already left both the multi handle and active_. The
// branch order decides which cause is reported: an abort first, then the two time-outs, then what
// the transfer itself gave.
void WebRequestQueue::finish(std::shared_ptr<WebRequest> r, int code_value) {
  auto code = static_cast<CURLcode>(code_value);
  // A listener may have aborted this request after it was collected; it has then ended and must
  // not complete twice.
  if (r->isDone() || !r->transfer_) return;
  WebRequest::Transfer& t = *r->transfer_;
  if (t.abort_requested) {
    r->result_ = WebRequestResult::ConnectionError;
    r->error_ = "Request aborted";
  } else if (t.past_deadline) {
    r->result_ = WebRequestResult::ConnectionError;
    r->error_ = "Request timeout: not complete within " + timeout_seconds_text(r->timeout_) + " s";
  } else if (t.timed_out) {
    r->result_ = WebRequestResult::ConnectionError;
    r->error_ = "Request timeout: nothing received for " + timeout_seconds_text(r->idle_timeout_) + " s";
  } else if (code == CURLE_OK && !t.refused) {
    // For an answer without a body on_data has not run, so the handler hears of the response here.
    // After a normal start this does nothing.
    t.begin_response();
    if (!t.refused) {
      try {
        if (r->handler_) r->handler_->CompleteContent();
      } catch (const std::exception& e) {
        t.refuse(std::string("download handler failed: ") + e.what());
      }
    }
    if (t.refused) {
      r->result_ = WebRequestResult::DataProcessingError;
      r->error_ = t.refusal;
    } else if (r->response_code_ >= 400) {
      r->result_ = WebRequestResult::ProtocolError;
      r->error_ = t.status_line.empty() ? "HTTP error " + std::to_string(r->response_code_) : t.status_line;
    } else {
      r->result_ = WebRequestResult::Success;
    }
  } else if (t.refused) {
    // libcurl reports just a write error here, because on_data returned 0; the handler's reason
    // says more.
    r->result_ = WebRequestResult::DataProcessingError;
    r->error_ = t.refusal;
  } else {
    r->result_ = WebRequestResult::ConnectionError;
    r->error_ = detail::curl_error_text(code, t.error);
  }
  // A transfer that broke before its body may still have had a status, which has to be read before
  // the handle goes.
  if (!t.response_started) {
    long response = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &response);
    r->response_code_ = response;
  }
  // Ends the life of t. It comes before complete(), so listeners find a request with no transfer
  // left.
  r->transfer_.reset();
  r->complete();
}

void WebRequestQueue::collect_finished() {
  auto* multi = static_cast<CURLM*>(multi_);
  // Results are copied out first, because libcurl's message does not survive the removal of its
  // handle.
  std::vector<std::pair<std::shared_ptr<WebRequest>, CURLcode>> done;
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    void* priv = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
    auto* t = static_cast<WebRequest::Transfer*>(priv);
    auto it = std::find_if(active_.begin(), active_.end(), [&](const auto& r) { return r.get() == t->request; });
    if (it == active_.end()) continue;
    done.emplace_back(*it, msg->data.result);
  }
  for (auto& [r, code] : done) {
    curl_multi_remove_handle(multi, r->transfer_->easy);
    std::erase(active_, r);
  }
  // Completion listeners run last, with the queue consistent: they may send or abort requests.
  for (auto& [r, code] : done) finish(r, code);
}

// Ends a request wherever it stands: waiting, being read as a file, or with libcurl. The last two
// are only marked when the call comes from inside their own step.
void WebRequestQueue::cancel(WebRequest& request, const char* /*why*/) {
  // Keeps the request alive while it is taken out of the lists that hold it.
  std::shared_ptr<WebRequest> r = request.shared_from_this();
  auto waiting = std::find(waiting_.begin(), waiting_.end(), r);
  if (waiting != waiting_.end()) {
    waiting_.erase(waiting);
    fail_unstarted(r, "Request aborted");
    return;
  }
  auto file = std::find_if(files_.begin(), files_.end(), [&](const auto& f) { return f->request == r; });
  if (file != files_.end()) {
    (*file)->aborted = true;
    if (in_files_) return;  // ended when the step reaches it
    std::unique_ptr<FileServe> f = std::move(*file);
    files_.erase(file);
    // With aborted set, this reads nothing and calls no handler; it only fills in the outcome for
    // finish_file.
    step_file(*f, 0);
    finish_file(*f);
    return;
  }
  if (!r->transfer_) return;
  // finish looks at this flag before the result code, so the error reads as an abort whichever way
  // the transfer ends.
  r->transfer_->abort_requested = true;
  if (in_perform_) {
    cancelled_.push_back(r);  // libcurl forbids removing a transfer from inside its callbacks
    return;
  }
  curl_multi_remove_handle(static_cast<CURLM*>(multi_), r->transfer_->easy);
  std::erase(active_, r);
  finish(r, CURLE_ABORTED_BY_CALLBACK);
  // The ended transfer has freed a slot.
  start_waiting();
}

// One round: let libcurl work, finish what has ended, carry out the aborts put off by callbacks,
// then fill the free slots.
void WebRequestQueue::perform_once() {
  if (!multi_) {  // nothing has needed libcurl yet
    start_waiting();
    return;
  }
  int running = 0;
  // While set, submit only queues, cancel only marks, and advance returns at once.
  in_perform_ = true;
  curl_multi_perform(static_cast<CURLM*>(multi_), &running);
  in_perform_ = false;
  collect_finished();
  // Emptied into a local list before listeners run.
  auto cancelled = std::move(cancelled_);
  cancelled_.clear();
  for (auto& r : cancelled) {
    // A callback that returned 0 has often ended the transfer already, and collect_finished has
    // then completed it.
    if (r->isDone() || !r->transfer_) continue;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), r->transfer_->easy);
    std::erase(active_, r);
    finish(r, CURLE_ABORTED_BY_CALLBACK);
  }
  start_waiting();
}

void WebRequestQueue::check_idle() {
  // Gathered first and ended afterwards, since finishing runs listeners that may change active_.
  // Requests in files_ are not looked at, so the time-outs do not apply to them.
  std::vector<std::shared_ptr<WebRequest>> idle;
  for (const auto& r : active_) {
    if (!r->transfer_) continue;
    // Tested first, so a request past both limits reports this one. With 10 s in all and 3 s idle,
    // silence ends it after 3 s, while a steady trickle lasts until 10 s.
    if (r->timeout_ > 0 && seconds_since(r->transfer_->started) > r->timeout_) {
      r->transfer_->past_deadline = true;
      idle.push_back(r);
    } else if (r->idle_timeout_ > 0 && seconds_since(r->transfer_->last_activity) > r->idle_timeout_) {
      r->transfer_->timed_out = true;
      idle.push_back(r);
    }
  }
  for (auto& r : idle) {
    // Ended meanwhile by the listener of an earlier one.
    if (!r->transfer_) continue;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), r->transfer_->easy);
    std::erase(active_, r);
    finish(r, CURLE_OPERATION_TIMEDOUT);
  }
  if (!idle.empty()) start_waiting();
}

// Ends when the file is read, aborted or refused (true), or when the budget is spent (false).
bool WebRequestQueue::step_file(FileServe& f, double budget_end) {
  WebRequest& r = *f.request;
  DownloadHandler* handler = r.handler_.get();
  auto refuse = [&](std::string why) {
    f.result = WebRequestResult::DataProcessingError;
    f.error = std::move(why);
  };
  // Says whether to stop, and writes an abort over any refusal, so an abort wins when both happen
  // in one step.
  auto ended = [&] {
    if (f.aborted) {
      f.result = WebRequestResult::ConnectionError;
      f.error = "Request aborted";
    }
    return f.aborted || f.result != WebRequestResult::Success;
  };
  try {
    // A file aborted before its first step skips this, and its handler hears nothing.
    if (!f.started && !f.aborted) {
      f.started = true;
      r.response_code_ = 200;
      handler->ReceiveResponse(r);
      if (!f.aborted) handler->ReceiveContentLength(f.read.size());
    }
    while (!ended()) {
      bool failed = false;
      const std::span<const uint8_t> block = f.read.Next(failed);
      if (failed) {
        f.result = WebRequestResult::ConnectionError;
        f.error = "Failed to read file " + f.read.path();
        return true;
      }
      // The end of the file; an empty file gets here at once, with a length of 0 announced and no
      // data.
      if (block.empty()) {
        handler->CompleteContent();
        return true;
      }
      r.downloaded_bytes_ += block.size();
      if (!handler->ReceiveData(block)) refuse(handler->refusalReason());
      // Checked after a block and not before, so each step moves a file on by at least one block
      // even when earlier files have used up the time.
      if (now_seconds() >= budget_end) return ended();
    }
  } catch (const std::exception& e) {
    refuse(std::string("download handler failed: ") + e.what());
  }
  // Lets an abort made before an exception replace the refusal just recorded.
  ended();
  return true;
}

void WebRequestQueue::finish_file(FileServe& f) {
  WebRequest& r = *f.request;
  if (r.isDone()) return;
  r.result_ = f.result;
  r.error_ = f.error;
  r.complete();
}

void WebRequestQueue::serve_files(double budget_seconds) {
  // One end time shared by all files, not one for each.
  const double budget_end = now_seconds() + budget_seconds;
  for (size_t i = 0; i < files_.size();) {
    in_files_ = true;
    // A handler may send another file request during this call. files_ may then grow and move its
    // pointers, but the FileServe itself stays where it is.
    const bool done = step_file(*files_[i], budget_end);
    in_files_ = false;
    if (!done) {
      ++i;
      continue;
    }
    // Out of the list before the completion listeners run: they may send or abort requests.
    std::unique_ptr<FileServe> f = std::move(files_[i]);
    // The next file moves into place i, so i is not raised.
    files_.erase(files_.begin() + static_cast<std::ptrdiff_t>(i));
    finish_file(*f);
  }
}

// Does one frame's work. Files and transfers are timed separately, so a frame with both can take
// about two budgets. The guard also turns away a handler that calls this from inside a libcurl
// callback.
void WebRequestQueue::advance() {
  if (in_perform_ || (active_.empty() && waiting_.empty() && files_.empty())) return;
  if (!files_.empty()) serve_files(frame_budget_);
  if (active_.empty() && waiting_.empty()) return;
  const auto begin = SteadyClock::now();
  // Goes on while bytes keep coming: a round that received nothing ends the loop, and the
  // remaining transfers wait for the next frame.
  do {
    bytes_this_round_ = 0;
    perform_once();
  } while (bytes_this_round_ > 0 && !active_.empty() && seconds_since(begin) < frame_budget_);
  check_idle();
}

// Waits up to the given time for network activity, then advances; 0.05 s becomes a poll of 50 ms.
// Before libcurl has been started there is nothing to poll, so it advances at once.
void WebRequestQueue::wait_and_advance(double seconds) {
  if (in_perform_ || (active_.empty() && waiting_.empty() && files_.empty())) return;
  if (files_.empty() && multi_) {  // a file being read has news already
    int events = 0;
    curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, static_cast<int>(std::lround(seconds * 1000)), &events);
  }
  advance();
}

}  // namespace engine
