// Every entry from the host into an interpreter goes through `Protected`: the work runs inside a
// protected call with a traceback handler, so a Lua error (or a C++ exception in the work) comes
// back as ScriptError, never as a panic; the call is counted, so an interpreter disposed from a
// script closes only when the outermost call has returned.
#pragma once

#include <lua.hpp>
#include <memory>
#include <string>

#include "script/bridge/guarded.h"
#include "script/bridge/script_error.h"
#include "script/bridge/state_life.h"

namespace kel::bridge {

// The message handler of protected calls: the error as text plus a traceback.
int traceback_handler(lua_State* L);

// The text of the error value at `idx` (a string, a __tostring result, or its type).
std::string error_text(lua_State* L, int idx);

// Script errors that reached the host (a call into an interpreter that failed), since the process
// started. A failure in a nested call (script -> host -> script) counts as it reaches the host,
// even if the outer script then catches it. kel run ends headless runs with its own exit code when
// there were any.
size_t uncaught_script_errors();
// Counts one (the calls into interpreters do it; so does host code that fails a script's contract).
void count_uncaught_script_error();

// Runs the C function `trampoline` with `ctx` as a light userdata argument, protected. Throws
// ScriptError on failure, or when the interpreter is closed or retired.
void run_protected(StateLife& life, lua_CFunction trampoline, void* ctx);

template <class F>
int protected_trampoline(lua_State* L) {
  auto* f = static_cast<F*>(lua_touserdata(L, 1));
  lua_settop(L, 0);
  return guarded(L, "", [&] {
    (*f)(L);
    return 0;
  });
}

// Runs `f(lua_State*)` protected on the interpreter of `life`. The stack `f` sees starts empty;
// whatever `f` leaves there is dropped. Results travel through `f`'s captures.
template <class F>
void Protected(StateLife& life, F&& f) {
  using Fn = std::remove_reference_t<F>;
  run_protected(life, &protected_trampoline<Fn>, const_cast<void*>(static_cast<const void*>(std::addressof(f))));
}

}  // namespace kel::bridge
