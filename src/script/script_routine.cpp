/*
 * Lets the engine step Lua code as routines. MoveNext runs the script one step inside a protected
 * call, converts the result with ToYieldValue and keeps it as the current wait. A yielded
 * function, coroutine or table goes through the same conversion and comes back as a nested
 * routine. Both wrappers hold a reference to their Lua object and refuse to step once it is no
 * longer live.
 */
#include "script/script_routine.h"

#include "engine/object/async_operation.h"

namespace kel::script {

std::shared_ptr<LuaRoutine> LuaRoutine::FromStack(lua_State* L, int idx) {
  // Made absolute because the pushes below would shift a relative index.
  idx = lua_absindex(L, idx);
  auto routine = std::make_shared<LuaRoutine>();
  if (lua_type(L, idx) == LUA_TTHREAD) {
    routine->co_ = lua_tothread(L, idx);
    routine->thread_ = bridge::LuaRef::FromStack(L, idx);
    const int status = lua_status(routine->co_);
    // Dead: failed, or finished (not suspended and nothing left to run).
    if ((status != LUA_OK && status != LUA_YIELD) || (status == LUA_OK && lua_gettop(routine->co_) == 0))
      routine->done_ = true;
    return routine;
  }
  luaL_checktype(L, idx, LUA_TFUNCTION);
  // A plain function gets a coroutine of its own. thread_ must take its reference before the pop:
  // co_ is a raw pointer and would not keep the thread from being collected.
  routine->co_ = lua_newthread(L);
  routine->thread_ = bridge::LuaRef::FromStack(L, -1);
  lua_pop(L, 1);
  // The copy is moved to the coroutine's stack, where the first lua_resume looks for the function;
  // the caller's stack ends as it began.
  lua_pushvalue(L, idx);
  lua_xmove(L, routine->co_, 1);
  return routine;
}

bool LuaRoutine::MoveNext() {
  if (done_) return false;
  // Checked before co_ is touched, since that pointer means nothing once the interpreter is gone.
  if (!thread_.live()) {
    done_ = true;
    current_ = std::monostate{};
    return false;
  }
  bool more = false;
  bridge::Protected(*thread_.life(), [&](lua_State* L) {
    int results = 0;
    const int status = lua_resume(co_, L, 0, &results);
    if (status == LUA_YIELD) {
      // Only the first yielded value counts: after yield(2, "x") results is 2, index -2 holds the
      // number 2, and the wait is two seconds. It is converted before the pop removes it.
      current_ = results > 0 ? ToYieldValue(co_, -results) : engine::YieldValue{};
      lua_pop(co_, results);
      more = true;
      return;
    }
    // Set before the error is raised below, so a failed coroutine is not resumed again.
    done_ = true;
    current_ = std::monostate{};
    if (status == LUA_OK) {
      lua_pop(co_, results);
      return;
    }
    const std::string message = bridge::error_text(co_, -1);
    // The traceback reads the frames the failure left on co_, but the text is pushed on L, where
    // lua_error raises it.
    luaL_traceback(L, co_, message.c_str(), 0);
    lua_error(L);
  });
  return more;
}

bool ScriptEnumerator::MoveNext() {
  if (!table_.live()) return false;
  bool more = false;
  bridge::Protected(*table_.life(), [&](lua_State* L) {
    table_.push(L);
    if (lua_getfield(L, -1, "MoveNext") != LUA_TFUNCTION) luaL_error(L, "no such function MoveNext");
    // The table is passed as the argument, as in table:MoveNext().
    lua_pushvalue(L, -2);
    lua_call(L, 1, 1);
    more = lua_toboolean(L, -1) != 0;
    lua_pop(L, 1);
    // Read after the call, because the step is what sets Current. No finished flag is kept, so
    // another step after a false result asks the table again.
    lua_getfield(L, -1, "Current");
    current_ = more ? ToYieldValue(L, -1) : engine::YieldValue{};
    lua_pop(L, 2);
  });
  return more;
}

engine::YieldValue ToYieldValue(lua_State* L, int idx) {
  idx = lua_absindex(L, idx);
  switch (lua_type(L, idx)) {
    case LUA_TNONE:
    case LUA_TNIL: return std::monostate{};
    case LUA_TNUMBER: return engine::WaitSeconds{lua_tonumber(L, idx)};
    case LUA_TFUNCTION:
    case LUA_TTHREAD: return std::shared_ptr<engine::Enumerator>(LuaRoutine::FromStack(L, idx));
    case LUA_TTABLE:
      return std::shared_ptr<engine::Enumerator>(
          std::make_shared<ScriptEnumerator>(bridge::LuaTable(bridge::LuaRef::FromStack(L, idx))));
    default: break;
  }
  if (bridge::Box* b = bridge::to_box(L, idx)) {
    // A destroyed host object is reported as such before its type is looked at.
    if (!bridge::box_alive(*b)) bridge::raise_destroyed(L, *b);
    if (bridge::box_cast<engine::AsyncOperation>(*b)) return bridge::read_shared<engine::AsyncOperation>(L, idx);
    if (bridge::box_cast<engine::Enumerator>(*b)) return bridge::read_shared<engine::Enumerator>(L, idx);
    if (auto* c = bridge::box_cast<engine::RoutineHandle>(*b)) return *c;
  }
  luaL_error(L,
             "a script routine yielded a %s: yield nothing (next frame), a number of seconds, a host async "
             "operation or a routine",
             luaL_typename(L, idx));
  return std::monostate{};
}

void PushYieldValue(lua_State* L, const engine::YieldValue& value) {
  std::visit(
      [L](const auto& w) {
        using W = std::decay_t<decltype(w)>;
        if constexpr (std::is_same_v<W, std::monostate>) {
          lua_pushnil(L);
        } else if constexpr (std::is_same_v<W, engine::WaitSeconds> || std::is_same_v<W, engine::WaitRealtime>) {
          lua_pushnumber(L, w.seconds);
        } else if constexpr (std::is_same_v<W, engine::WaitUntil>) {
          // A WaitUntil has no script form here, so scripts see nil, the same as a next-frame
          // wait.
          lua_pushnil(L);
        } else if constexpr (std::is_same_v<W, engine::RoutineHandle>) {
          bridge::push_copy(L, w);
        } else {
          bridge::push_shared(L, w);
        }
      },
      value);
}

}  // namespace kel::script

namespace kel::bridge {

// Accepts only what can be stepped, so a number, which ToYieldValue takes as a wait, is a type
// error here. Nil gives a null pointer for the caller to handle.
std::shared_ptr<engine::Enumerator> make_script_routine(lua_State* L, int idx) {
  switch (lua_type(L, idx)) {
    case LUA_TNONE:
    case LUA_TNIL: return nullptr;
    case LUA_TFUNCTION:
    case LUA_TTHREAD: return script::LuaRoutine::FromStack(L, idx);
    case LUA_TTABLE: return std::make_shared<script::ScriptEnumerator>(LuaTable(LuaRef::FromStack(L, idx)));
    default: break;
  }
  if (Box* b = to_box(L, idx); b && box_cast<engine::Enumerator>(*b)) return read_shared<engine::Enumerator>(L, idx);
  raise_type_error(L, idx, "function, coroutine or routine");
}

}  // namespace kel::bridge
