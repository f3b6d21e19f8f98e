// The one place where C++ failures become Lua errors. Every bound function body runs through
// `guarded`, so a thrown std::exception becomes a Lua error that names the function and the
// script position; nothing else in the bindings catches.
//
// With Lua built as C++, a Lua error is itself a C++ exception (not derived from std::exception):
// it passes through here untouched, and destructors of host objects on the way run.
#pragma once

#include <exception>
#include <lua.hpp>

namespace kel::bridge {

// Raises a Lua error "chunk:line: NAME: what". With `name` null, the name is the string in the
// running C closure's first upvalue (every bound function has one).
[[noreturn]] void raise_host_error(lua_State* L, const char* name, const char* what);

template <class F>
int guarded(lua_State* L, const char* name, F&& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    // Raising from inside the handler is fine: the C++ exception ends as the Lua one leaves.
    raise_host_error(L, name, e.what());
  }
}

}  // namespace kel::bridge
