#include "engine/web/web_request_curl.h"

#include <mutex>

#include "engine/base/strings.h"

namespace engine::detail {

void curl_global_once() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void apply_common_options(CURL* easy, const CurlTransferOptions& o, char* error_buffer) {
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file");
  // A server may send us elsewhere on the web, never into the local file system.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);  // with a limit of 0 a redirect is an error
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(o.redirectLimit));
  // The system's certificate store is libcurl's built-in default; verification stays on.
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!o.caFile.empty()) {
    curl_easy_setopt(easy, CURLOPT_CAINFO, o.caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);  // that file alone, not the system's folder too
  }
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "kel/" KEL_VERSION);
  if (o.timeoutMs > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, o.timeoutMs);
  if (o.connectTimeoutMs > 0) curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, o.connectTimeoutMs);
  if (o.lowSpeedLimit > 0 && o.lowSpeedTime > 0) {
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, o.lowSpeedLimit);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, o.lowSpeedTime);
  }
  if (o.receiveBufferSize > 0) curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, o.receiveBufferSize);
  if (!o.useProxy) curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
  if (error_buffer) {
    error_buffer[0] = '\0';
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error_buffer);
  }
}

bool is_file_url(std::string_view url) { return ascii_istarts_with(url, "file://"); }

std::string curl_error_text(CURLcode code, const char* error_buffer) {
  if (error_buffer && error_buffer[0]) {
    std::string text(error_buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
  }
  return curl_easy_strerror(code);
}

}  // namespace engine::detail
