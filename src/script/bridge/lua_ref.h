// Host-side handles of script values: a reference keeps the value alive in its interpreter (the
// script may drop its own reference) and reads as dead once that interpreter is closed, replaced
// or disposed. Handles are used on the main thread only.
#pragma once

#include <lua.hpp>
#include <memory>
#include <string>
#include <string_view>

#include "script/bridge/state_life.h"

namespace kel::bridge {

class LuaRef {
 public:
  LuaRef() = default;
  // References the value at `idx` (nil gives an empty handle). Allocates: call it where a Lua
  // error may be raised (inside a bound function or a protected call).
  static LuaRef FromStack(lua_State* L, int idx);

  bool empty() const { return !slot_; }
  explicit operator bool() const { return !empty(); }
  // True while the interpreter that made the value takes calls.
  bool live() const { return slot_ && slot_->life->open(); }
  // The value's Lua type (LUA_TNIL when empty).
  int type() const { return slot_ ? slot_->type : LUA_TNIL; }
  // Pushes the value onto `L` (a thread of the same interpreter); nil when empty or dead.
  void push(lua_State* L) const;
  // The same script value (raw equality). False when either is empty or dead.
  bool SameAs(const LuaRef& other) const;
  void reset() { slot_.reset(); }

  // The value's slot in its interpreter's registry (LUA_NOREF when empty).
  int registry_slot() const { return slot_ ? slot_->ref : LUA_NOREF; }
  // The interpreter of the value; nullptr when empty.
  StateLife* life() const { return slot_ ? slot_->life.get() : nullptr; }
  const std::shared_ptr<StateLife>& life_ptr() const;

 private:
  struct Slot {
    std::shared_ptr<StateLife> life;
    int ref = LUA_NOREF;
    int type = LUA_TNIL;
    ~Slot();
  };
  std::shared_ptr<const Slot> slot_;
};

class LuaTable : public LuaRef {
 public:
  LuaTable() = default;
  explicit LuaTable(LuaRef ref) : LuaRef(std::move(ref)) {}

  // Reads / writes a field, honouring metamethods. Throw ScriptError when the script fails.
  template <class T>
  T Get(std::string_view key) const;
  template <class T>
  void Set(std::string_view key, const T& value) const;
};

class LuaFunction : public LuaRef {
 public:
  LuaFunction() = default;
  explicit LuaFunction(LuaRef ref) : LuaRef(std::move(ref)) {}

  // Calls the function. Throws ScriptError when the script fails or its interpreter is gone.
  template <class R = void, class... A>
  R Call(const A&... args) const;
};

}  // namespace kel::bridge
