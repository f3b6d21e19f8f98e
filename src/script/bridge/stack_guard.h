// Checks, in debug builds, that a piece of host code leaves the Lua stack as it found it (or
// with the number of extra values it says). Release builds compile it away.
#pragma once

#include <exception>
#include <lua.hpp>

namespace kel::bridge {

// Reports an unbalanced stack and aborts: a binding bug, never a script's fault.
[[noreturn]] void stack_imbalance(const char* where, int expected, int actual);

class StackGuard {
 public:
#ifndef NDEBUG
  StackGuard(lua_State* L, const char* where, int pushed = 0)
      : L_(L), where_(where), expected_(lua_gettop(L) + pushed), unwinding_(std::uncaught_exceptions()) {}
  ~StackGuard() {
    // A Lua error unwinds through here with the stack in any state; Lua restores it itself.
    if (std::uncaught_exceptions() != unwinding_) return;
    if (lua_gettop(L_) != expected_) stack_imbalance(where_, expected_, lua_gettop(L_));
  }

 private:
  lua_State* L_;
  const char* where_;
  int expected_;
  int unwinding_;
#else
  StackGuard(lua_State*, const char*, int = 0) {}
#endif
  StackGuard(const StackGuard&) = delete;
  StackGuard& operator=(const StackGuard&) = delete;
};

}  // namespace kel::bridge
