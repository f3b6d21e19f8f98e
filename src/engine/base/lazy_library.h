// A shared library opened on first use instead of at process start, for libraries that only some
// runs need (web requests, audio decoding): a start that does not use them never maps them or
// pays for their symbol lookups. The entry points of such a library are defined by us and forward
// through symbols looked up here.
#pragma once

namespace engine {

class LazyLibrary {
 public:
  // `soname`: the file the dynamic loader finds ("libcurl.so.4"); `purpose`: what it is for, for
  // the message when it is missing.
  constexpr LazyLibrary(const char* soname, const char* purpose) : soname_(soname), purpose_(purpose) {}

  // The address of `name` in the library, opening it first if needed. A missing library or symbol
  // is an installation error: it is reported with the library's name and the process ends.
  void* symbol(const char* name);

  // Typed form: `auto f = lib.function<decltype(&curl_easy_init)>("curl_easy_init");`
  template <class F>
  F function(const char* name) {
    return reinterpret_cast<F>(symbol(name));
  }

 private:
  const char* soname_;
  const char* purpose_;
  void* handle_ = nullptr;
};

}  // namespace engine
