// SDL2 for the window and the audio device output: loaded with dlopen when one of them first
// needs it, so runs with neither never load it, and kept open until the process ends (SDL keeps
// threads and the display connection of its own). Each user looks its functions up here.
#pragma once

#include <string>
#include <type_traits>

namespace engine {

// Finds SDL2's functions by name; `error` says why when the library cannot be had.
class SdlLibrary {
 public:
  // The process's one loaded library (loaded on the first call).
  static const SdlLibrary& get();

  bool loaded() const { return handle_ != nullptr; }
  // "cannot load SDL2 (...)" when it is not loaded; empty otherwise.
  const std::string& error() const { return error_; }

  // Sets `fn` to the function `name`, or null; `missing` takes "SDL2 has no NAME" for the first
  // one not found (and the load error when the library is not loaded).
  template <class Fn>
  void find(Fn& fn, const char* name, std::string& missing) const {
    static_assert(std::is_pointer_v<Fn>);
    fn = reinterpret_cast<Fn>(symbol(name));
    if (!fn && missing.empty()) missing = loaded() ? std::string("SDL2 has no ") + name : error_;
  }

 private:
  SdlLibrary();
  void* symbol(const char* name) const;

  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace engine
