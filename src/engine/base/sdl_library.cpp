/*
 * Loads SDL2 at run time and looks its functions up by name; a build without SDL2 keeps the same
 * interface, with null symbols and the reason in error_.
 */
#include "engine/base/sdl_library.h"

#if KEL_HAVE_SDL
#include <dlfcn.h>
#endif

namespace engine {

const SdlLibrary& SdlLibrary::get() {
  // A function-local static is initialised once, even when several threads arrive together.
  static const SdlLibrary library;
  return library;
}

#if KEL_HAVE_SDL

SdlLibrary::SdlLibrary() {
  handle_ = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
  if (!handle_) error_ = std::string("cannot load SDL2 (") + ::dlerror() + ")";
}

void* SdlLibrary::symbol(const char* name) const { return handle_ ? ::dlsym(handle_, name) : nullptr; }

#else

SdlLibrary::SdlLibrary() : error_("this kel was built without SDL2") {}

void* SdlLibrary::symbol(const char*) const { return nullptr; }

#endif

}  // namespace engine
