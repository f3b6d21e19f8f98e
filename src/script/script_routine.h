// Script routines as engine routines: a Lua function or coroutine (or a table with MoveNext and
// Current) stepped by the engine like any routine. Each step resumes the coroutine; what it
// yields is what the routine waits for: nothing or nil (the next frame), a number (seconds of
// game time), a host async operation, a host routine or handle, or another script routine
// (nested). A script error ends the routine and is reported by the scheduler with the chunk,
// line and traceback. A routine whose interpreter is gone ends quietly.
#pragma once

#include <memory>

#include "engine/object/routine.h"
#include "script/bridge/bridge.h"

namespace kel::script {

class LuaRoutine final : public engine::Enumerator {
 public:
  // From the function or coroutine at `idx`. Call where a Lua error may be raised.
  static std::shared_ptr<LuaRoutine> FromStack(lua_State* L, int idx);

  bool MoveNext() override;
  const engine::YieldValue& Current() const override { return current_; }
  bool done() const { return done_; }

 private:
  bridge::LuaRef thread_;
  lua_State* co_ = nullptr;
  engine::YieldValue current_;
  bool done_ = false;
};

// A script table with MoveNext() and Current, as an engine routine.
class ScriptEnumerator final : public engine::Enumerator {
 public:
  explicit ScriptEnumerator(bridge::LuaTable table) : table_(std::move(table)) {}
  bool MoveNext() override;
  const engine::YieldValue& Current() const override { return current_; }

 private:
  bridge::LuaTable table_;
  engine::YieldValue current_;
};

// What the script value at `idx` means as a routine's wait. Raises a Lua error for values that
// mean nothing to the engine.
engine::YieldValue ToYieldValue(lua_State* L, int idx);

// Pushes a routine's wait for scripts (nil, a number of seconds, or the host object).
void PushYieldValue(lua_State* L, const engine::YieldValue& value);

}  // namespace kel::script
