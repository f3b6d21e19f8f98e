/*
 * Runs one transfer on a private multi handle, so the calling thread can wait for it against a
 * deadline. Open sets up the handles and drives pump until the final headers are in; Read drives
 * pump only when the window holds no unread bytes. The libcurl callbacks run on the caller's
 * thread, inside pump or the unpause in Read, and fill the shared State: headers go into the map,
 * body bytes into the window. Read then empties the window, which lets a paused transfer go on.
 */
#include "engine/web/web_request_stream.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "engine/base/strings.h"
#include "engine/web/web_request_curl.h"

namespace engine {

namespace {
constexpr size_t kWindow = 256 * 1024;  // body bytes held before the transfer pauses
using SteadyClock = std::chrono::steady_clock;
}  // namespace

// libcurl keeps raw pointers to this object as callback data, so it lives on the heap and must not
// move while the handles exist.
struct HttpStream::State {
  CURLM* multi = nullptr;
  CURL* easy = nullptr;
  curl_slist* headers = nullptr;
  char error[CURL_ERROR_SIZE] = {};
  std::map<std::string, std::string> response_headers;  // lower-case names
  std::vector<uint8_t> window;
  size_t window_read = 0;
  bool paused = false;
  bool headers_done = false;
  bool done = false;
  CURLcode result = CURLE_OK;
  bool follow = true;
  bool file_url = false;

  ~State() {
    // The easy handle leaves the multi before either is freed, and the header list goes last
    // because libcurl uses it without copying it. The tests cover an Open that stopped early.
    if (easy && multi) curl_multi_remove_handle(multi, easy);
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    if (headers) curl_slist_free_all(headers);
  }

  static size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<State*>(user);
    const size_t n = size * count;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
      // A status line starts each response, so after a redirect or an interim 1xx the map holds
      // just the latest response's headers.
      s->response_headers.clear();
      return n;
    }
    if (line == "\r\n" || line == "\n") {
      long code = 0;
      curl_easy_getinfo(s->easy, CURLINFO_RESPONSE_CODE, &code);
      const bool interim = code / 100 == 1;
      // A 302 with Location is followed, so the wait goes on for the next response; a 304 without
      // one is final. A 103 gives 103 / 100 = 1, an interim answer.
      const bool redirect = code / 100 == 3 && s->follow && s->response_headers.count("location");
      if (!interim && !redirect) s->headers_done = true;
      return n;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return n;
    std::string name = ascii_lower(line.substr(0, colon));
    s->response_headers[name] = std::string(trim(line.substr(colon + 1)));
    return n;
  }

  static size_t on_data(char* data, size_t size, size_t count, void* user) {
    auto* s = static_cast<State*>(user);
    const size_t n = size * count;
    s->headers_done = true;
    // The test looks at what is already held: with 262143 unread bytes a whole further block is
    // still taken, while at 262144 the transfer pauses.
    if (s->window.size() - s->window_read >= kWindow) {
      s->paused = true;
      return CURL_WRITEFUNC_PAUSE;  // libcurl hands the same bytes again after the unpause
    }
    if (s->window_read > 0 && s->window_read == s->window.size()) {
      s->window.clear();
      s->window_read = 0;
    }
    s->window.insert(s->window.end(), data, data + n);
    return n;
  }
};

HttpStream::HttpStream() = default;
HttpStream::~HttpStream() = default;

bool HttpStream::Open(const std::string& url, const Options& options) {
  detail::curl_global_once();
  state_ = std::make_unique<State>();
  status_ = 0;
  content_length_ = -1;
  timeout_ = options.timeout;
  error_.clear();
  State& s = *state_;
  s.multi = curl_multi_init();
  s.easy = curl_easy_init();
  if (!s.multi || !s.easy) {
    error_ = "cannot create a transfer";
    return false;
  }
  s.follow = true;
  s.file_url = detail::is_file_url(url);
  detail::CurlTransferOptions o;
  o.redirectLimit = options.redirectLimit;
  o.connectTimeoutMs = static_cast<long>(options.timeout * 1000);
  o.useProxy = options.useProxy;
  o.caFile = options.caFile;
  detail::apply_common_options(s.easy, o, s.error);
  curl_easy_setopt(s.easy, CURLOPT_HEADERFUNCTION, &State::on_header);
  curl_easy_setopt(s.easy, CURLOPT_HEADERDATA, &s);
  curl_easy_setopt(s.easy, CURLOPT_WRITEFUNCTION, &State::on_data);
  curl_easy_setopt(s.easy, CURLOPT_WRITEDATA, &s);
  if (options.method == "HEAD") curl_easy_setopt(s.easy, CURLOPT_NOBODY, 1L);
  if (!options.keepAlive) curl_easy_setopt(s.easy, CURLOPT_FORBID_REUSE, 1L);
  for (const auto& [name, value] : options.headers)
    s.headers = curl_slist_append(s.headers, (name + ": " + value).c_str());
  if (!options.keepAlive) s.headers = curl_slist_append(s.headers, "Connection: close");
  // A header name with nothing after the colon tells libcurl not to send that header.
  s.headers = curl_slist_append(s.headers, "Expect:");
  curl_easy_setopt(s.easy, CURLOPT_HTTPHEADER, s.headers);
  if (curl_easy_setopt(s.easy, CURLOPT_URL, url.c_str()) != CURLE_OK) {
    error_ = "malformed address: " + url;
    return false;
  }
  curl_multi_add_handle(s.multi, s.easy);
  if (!pump(options.timeout, true)) return false;
  long code = 0;
  curl_easy_getinfo(s.easy, CURLINFO_RESPONSE_CODE, &code);
  // A file transfer has no HTTP status, so a successful one reports 200.
  if (s.file_url && code == 0) code = 200;
  status_ = code;
  curl_off_t length = -1;
  if (curl_easy_getinfo(s.easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK) content_length_ = length;
  return true;
}

// Runs the transfer until the headers are in (or, for reads, body bytes are held), it ends, or
// `timeout` seconds pass. False on a network error or time-out.
bool HttpStream::pump(double timeout, bool until_headers) {
  State& s = *state_;
  const auto deadline =
      SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(timeout));
  auto satisfied = [&] { return until_headers ? s.headers_done : s.window_read < s.window.size(); };
  while (!satisfied() && !s.done) {
    int running = 0;
    curl_multi_perform(s.multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(s.multi, &left)) {
      if (msg->msg == CURLMSG_DONE) {
        s.done = true;
        s.result = msg->data.result;
      }
    }
    if (satisfied() || s.done) break;
    const auto now = SteadyClock::now();
    if (now >= deadline) {
      error_ = "Request timeout";
      return false;
    }
    // Waits 1 to 100 ms: 250 ms left gives 100, while 0.4 ms left truncates to 0 and is raised to
    // 1, so the loop does not spin.
    const int wait_ms = static_cast<int>(std::max<int64_t>(
        1, std::min<int64_t>(100, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count())));
    curl_multi_poll(s.multi, nullptr, 0, wait_ms, nullptr);
  }
  // A transfer that failed with body bytes still held passes here, so Read hands those out first
  // and reports the error once the window is empty.
  if (s.done && s.result != CURLE_OK && !satisfied()) {
    error_ = detail::curl_error_text(s.result, s.error);
    return false;
  }
  return true;
}

std::string HttpStream::header(std::string_view name) const {
  if (!state_) return {};
  auto it = state_->response_headers.find(ascii_lower(name));
  return it == state_->response_headers.end() ? std::string() : it->second;
}

int64_t HttpStream::Read(std::span<uint8_t> out) {
  if (!state_ || !state_->easy) return -1;
  State& s = *state_;
  if (s.window_read == s.window.size() && s.paused) {
    // Cleared before the unpause because libcurl may call on_data from inside curl_easy_pause, and
    // that call can set it again.
    s.paused = false;
    curl_easy_pause(s.easy, CURLPAUSE_CONT);
  }
  if (s.window_read == s.window.size()) {
    if (!pump(timeout_, false)) return -1;
  }
  const size_t n = std::min(out.size(), s.window.size() - s.window_read);
  if (n == 0) {
    if (s.done && s.result != CURLE_OK) {
      error_ = detail::curl_error_text(s.result, s.error);
      return -1;
    }
    return 0;
  }
  std::memcpy(out.data(), s.window.data() + s.window_read, n);
  s.window_read += n;
  return static_cast<int64_t>(n);
}

bool HttpStream::atEnd() const {
  // A transfer that broke off does not count as the end, even with the window empty.
  return state_ && state_->done && state_->result == CURLE_OK && state_->window_read == state_->window.size();
}

void HttpStream::Close() { state_.reset(); }

}  // namespace engine
