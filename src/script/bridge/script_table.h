// A script table standing for a host interface: each operation is the table's function of that
// name, called with the table first. A missing function fails the call with "no such function "
// and the name. Calls throw ScriptError when the script fails or its interpreter is gone.
#pragma once

#include <string>
#include <type_traits>

#include "script/bridge/call.h"
#include "script/bridge/lua_ref.h"

namespace kel::bridge {

// Raises the Lua error "no such function NAME".
[[noreturn]] void raise_no_such_function(lua_State* L, const char* name);

// The name of a contract operation: a string literal, so its interned Lua string can be kept
// per interpreter and the call made without creating any value.
class MethodName {
 public:
  template <size_t N>
  consteval MethodName(const char (&name)[N]) : name_(name) {}
  const char* c_str() const { return name_; }

 private:
  const char* name_;
};

namespace detail {
// The fast call of a void operation with plain arguments on a table without a metatable: pushes
// the message handler, the function and the table, and returns the handler's index; returns 0
// (nothing pushed) when the fast call does not apply. Throws ScriptError "no such function".
int begin_fast_call(StateLife& life, const LuaRef& table, const char* name);
// Calls with `nargs` arguments pushed after the table; throws ScriptError on failure.
void end_fast_call(StateLife& life, int handler, int nargs);
}  // namespace detail

// A table, or any value with fields (a host object's methods work the same way).
class ScriptTable {
 public:
  ScriptTable() = default;
  explicit ScriptTable(LuaRef table) : table_(std::move(table)) {}

  const LuaRef& table() const { return table_; }
  // True while the table's interpreter takes calls.
  bool live() const { return table_.live(); }

  // table:name(args...)
  template <class R = void, class... A>
  R CallMethod(MethodName method, const A&... args) const {
    if (!table_.live()) throw_dead_reference(table_);
    const char* name = method.c_str();
    if constexpr (std::is_void_v<R> && ((std::is_arithmetic_v<A> || std::is_enum_v<A>)&&...)) {
      StateLife& life = *table_.life();
      if (const int handler = detail::begin_fast_call(life, table_, name)) {
        (push_value(life.L, args), ...);  // numbers and booleans: nothing is allocated
        detail::end_fast_call(life, handler, static_cast<int>(sizeof...(A)));
        return;
      }
    }
    return call_script<R>(
        *table_.life(),
        [this, name](lua_State* L) {
          table_.push(L);
          if (lua_getfield(L, -1, name) != LUA_TFUNCTION) raise_no_such_function(L, name);
          lua_insert(L, -2);  // the function, then the table as its first argument
          return 1;
        },
        args...);
  }

 private:
  LuaRef table_;
};

}  // namespace kel::bridge
