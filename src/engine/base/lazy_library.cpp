/*
 * Opens a shared library the first time one of its symbols is asked for and looks symbols up in it
 * by name. A failed open or lookup prints a message and aborts, so callers never receive a null
 * address.
 */
#include "engine/base/lazy_library.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace engine {

namespace {
std::mutex g_open;  // libraries may be first used from worker threads
}  // namespace

void* LazyLibrary::symbol(const char* name) {
  {
    std::lock_guard lock(g_open);
    if (!handle_) {
      handle_ = ::dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
      if (!handle_) {
        std::fprintf(stderr,
                     "kel: cannot load %s, needed for %s: %s (is the package installed? see scripts/install-deps.sh)\n",
                     soname_, purpose_, ::dlerror());
        std::abort();
      }
    }
  }
  // This needs no lock: handle_ does not change once set, and this thread has just passed through
  // the mutex.
  void* address = ::dlsym(handle_, name);
  if (!address) {
    std::fprintf(stderr, "kel: %s has no %s (%s): a different version of the library is installed\n", soname_, name,
                 purpose_);
    std::abort();
  }
  return address;
}

}  // namespace engine
