// The libcurl functions the engine calls, defined here and forwarded to libcurl opened on first
// use (engine::LazyLibrary): a run that makes no web request never loads libcurl and the two dozen
// libraries it depends on. Each function looks its target up once.
#include <curl/curl.h>

#include <cstdarg>

#include "engine/base/lazy_library.h"

#ifndef KEL_CURL_SONAME  // the build sets it (CMakeLists.txt); builds that do not get the usual name
#define KEL_CURL_SONAME "libcurl.so.4"
#endif

namespace {

engine::LazyLibrary& curl_library() {
  static engine::LazyLibrary library(KEL_CURL_SONAME, "web requests");
  return library;
}

#define KEL_CURL_TARGET(name) static const auto target = curl_library().function<decltype(&::name)>(#name)

}  // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
  KEL_CURL_TARGET(curl_global_init);
  return target(flags);
}

CURL* curl_easy_init(void) {
  KEL_CURL_TARGET(curl_easy_init);
  return target();
}

void curl_easy_cleanup(CURL* curl) {
  KEL_CURL_TARGET(curl_easy_cleanup);
  target(curl);
}

// libcurl's own prototypes pass an enumeration before the "...": clang warns that va_start on a
// promoted type is undefined in the standard's terms; CURLoption and CURLINFO are int-sized, so
// the promotion changes nothing on the platforms libcurl runs on.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif

// The one argument after the option has the type the option's number range says (see curl.h's
// CURLOPTTYPE_*): a long, a pointer (object, function or blob) or a curl_off_t.
CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
  KEL_CURL_TARGET(curl_easy_setopt);
  va_list args;
  va_start(args, option);
  CURLcode result;
  if (option < CURLOPTTYPE_OBJECTPOINT) {
    result = target(curl, option, va_arg(args, long));
  } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
    result = target(curl, option, va_arg(args, void*));
  } else if (option < CURLOPTTYPE_OFF_T) {
    result = target(curl, option, va_arg(args, void (*)()));
  } else if (option < CURLOPTTYPE_BLOB) {
    result = target(curl, option, va_arg(args, curl_off_t));
  } else {
    result = target(curl, option, va_arg(args, void*));
  }
  va_end(args);
  return result;
}

// Every info takes a pointer to where the answer goes.
CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
  KEL_CURL_TARGET(curl_easy_getinfo);
  va_list args;
  va_start(args, info);
  void* out = va_arg(args, void*);
  va_end(args);
  return target(curl, info, out);
}

#if defined(__clang__)
#pragma clang diagnostic pop
#endif

CURLcode curl_easy_pause(CURL* handle, int bitmask) {
  KEL_CURL_TARGET(curl_easy_pause);
  return target(handle, bitmask);
}

const char* curl_easy_strerror(CURLcode code) {
  KEL_CURL_TARGET(curl_easy_strerror);
  return target(code);
}

struct curl_slist* curl_slist_append(struct curl_slist* list, const char* text) {
  KEL_CURL_TARGET(curl_slist_append);
  return target(list, text);
}

void curl_slist_free_all(struct curl_slist* list) {
  KEL_CURL_TARGET(curl_slist_free_all);
  target(list);
}

CURLM* curl_multi_init(void) {
  KEL_CURL_TARGET(curl_multi_init);
  return target();
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
  KEL_CURL_TARGET(curl_multi_cleanup);
  return target(multi);
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* curl) {
  KEL_CURL_TARGET(curl_multi_add_handle);
  return target(multi, curl);
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* curl) {
  KEL_CURL_TARGET(curl_multi_remove_handle);
  return target(multi, curl);
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
  KEL_CURL_TARGET(curl_multi_perform);
  return target(multi, running);
}

CURLMcode curl_multi_poll(CURLM* multi, struct curl_waitfd extra_fds[], unsigned int extra_nfds, int timeout_ms,
                          int* ret) {
  KEL_CURL_TARGET(curl_multi_poll);
  return target(multi, extra_fds, extra_nfds, timeout_ms, ret);
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* msgs_in_queue) {
  KEL_CURL_TARGET(curl_multi_info_read);
  return target(multi, msgs_in_queue);
}

}  // extern "C"
