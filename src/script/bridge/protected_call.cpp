/*
 * Runs host work inside an interpreter and turns a failed call into a ScriptError. run_protected
 * stacks the traceback handler, the trampoline and its context, starts the budget, and makes the
 * call; stack and depth are restored before anything is thrown. Failures are also counted in a
 * process-wide atomic.
 */
#include "script/bridge/protected_call.h"

#include <atomic>

#include "script/bridge/chunk_sources.h"
#include "script/bridge/interrupt_hook.h"

namespace kel::bridge {

std::string error_text(lua_State* L, int idx) {
  size_t n = 0;
  if (lua_type(L, idx) == LUA_TSTRING) {
    const char* s = lua_tolstring(L, idx, &n);
    // Built with the length, so text containing zero bytes is kept whole.
    return std::string(s, n);
  }
  if (lua_type(L, idx) == LUA_TNUMBER) {
    return lua_isinteger(L, idx) ? std::to_string(lua_tointeger(L, idx)) : std::to_string(lua_tonumber(L, idx));
  }
  return std::string("(error object is a ") + luaL_typename(L, idx) + " value)";
}

int traceback_handler(lua_State* L) {
  const char* msg = nullptr;
  if (lua_type(L, 1) == LUA_TSTRING) {
    msg = lua_tostring(L, 1);
  } else if (luaL_callmeta(L, 1, "__tostring") && lua_type(L, -1) == LUA_TSTRING) {
    msg = lua_tostring(L, -1);
  } else {
    msg = lua_pushfstring(L, "(error object is a %s value)", luaL_typename(L, 1));
  }
  // Level 1 leaves this handler itself out of the traceback.
  luaL_traceback(L, L, msg, 1);
  return 1;
}

namespace {
std::atomic<size_t> g_uncaught_script_errors{0};
}

size_t uncaught_script_errors() { return g_uncaught_script_errors.load(std::memory_order_relaxed); }
void count_uncaught_script_error() { g_uncaught_script_errors.fetch_add(1, std::memory_order_relaxed); }

void run_protected(StateLife& life, lua_CFunction trampoline, void* ctx) {
  if (!life.open()) throw ScriptError("the interpreter has been disposed");
  lua_State* L = life.L;
  const int top = lua_gettop(L);
  if (!lua_checkstack(L, 3)) throw ScriptError("Lua stack overflow");
  lua_pushcfunction(L, traceback_handler);
  lua_pushcfunction(L, trampoline);
  lua_pushlightuserdata(L, ctx);
  start_call_budget(life);
  ++life.depth;
  // The handler was pushed first, so it sits at top + 1, below the function as lua_pcall requires.
  const int status = lua_pcall(L, 1, 0, top + 1);
  std::string failure;
  // The text is taken before lua_settop drops the error value.
  if (status != LUA_OK) failure = failure_text(life, L);
  lua_settop(L, top);
  --life.depth;
  // This may close the state, so nothing after it touches L; the throw uses the copied text.
  if (life.retired) life.close_if_idle();  // an interpreter disposed during the call closes now
  if (status != LUA_OK) {
    count_uncaught_script_error();
    throw ScriptError(failure);
  }
}

}  // namespace kel::bridge
