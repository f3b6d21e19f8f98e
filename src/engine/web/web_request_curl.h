// Shared libcurl set-up of the web request files: one global initialisation, and the options
// every transfer gets (protocols, certificates, redirects, buffers, time-outs). Internal to the
// engine's web requests; nothing outside them includes it.
#pragma once

#include <curl/curl.h>

#include <string>
#include <string_view>

namespace engine::detail {

// Initialises libcurl once per process (thread-safe).
void curl_global_once();

struct CurlTransferOptions {
  int redirectLimit = 32;      // 0: a redirect is an error
  long timeoutMs = 0;          // whole transfer; 0: none
  long connectTimeoutMs = 0;   // 0: libcurl's default
  long lowSpeedLimit = 0;      // bytes per second; 0: no limit
  long lowSpeedTime = 0;       // seconds below the limit before the transfer fails
  long receiveBufferSize = 0;  // 0: libcurl's default
  bool useProxy = true;        // false: never a proxy, whatever the environment says
  std::string caFile;          // PEM certificate authorities in place of the system's; empty: the system's
};

// Options common to every transfer: http, https and file only (redirects to http and https only),
// peer and host verification against the system's certificate store (or the given CA file), no
// signals.
void apply_common_options(CURL* easy, const CurlTransferOptions& options, char* error_buffer);

// True for a "file://" address (case-insensitive scheme).
bool is_file_url(std::string_view url);

// The message of a failed transfer: libcurl's detailed text when it gave one, else its summary.
std::string curl_error_text(CURLcode code, const char* error_buffer);

}  // namespace engine::detail
