#include "script/bridge/lua_ref.h"

#include "script/bridge/call.h"
#include "script/bridge/chunk_sources.h"
#include "script/bridge/interrupt_hook.h"
#include "script/bridge/script_table.h"

namespace kel::bridge {

LuaRef::Slot::~Slot() {
  // A closing state frees its registry as a whole; a closed one has nothing left to free.
  if (life->L && !life->closing) luaL_unref(life->L, LUA_REGISTRYINDEX, ref);
}

LuaRef LuaRef::FromStack(lua_State* L, int idx) {
  if (lua_isnoneornil(L, idx)) return {};
  auto slot = std::make_shared<Slot>();
  slot->type = lua_type(L, idx);
  lua_pushvalue(L, idx);
  slot->ref = luaL_ref(L, LUA_REGISTRYINDEX);
  slot->life = life_of(L).self;
  LuaRef out;
  out.slot_ = std::move(slot);
  return out;
}

void LuaRef::push(lua_State* L) const {
  if (!slot_ || !slot_->life->L) {
    lua_pushnil(L);
    return;
  }
  if (&life_of(L) != slot_->life.get()) luaL_error(L, "a script value of another interpreter cannot be used here");
  lua_rawgeti(L, LUA_REGISTRYINDEX, slot_->ref);
}

bool LuaRef::SameAs(const LuaRef& other) const {
  if (!slot_ || !other.slot_) return false;
  if (slot_ == other.slot_) return true;
  if (slot_->life != other.slot_->life || !slot_->life->L) return false;
  lua_State* L = slot_->life->L;
  if (!lua_checkstack(L, 2)) return false;
  lua_rawgeti(L, LUA_REGISTRYINDEX, slot_->ref);
  lua_rawgeti(L, LUA_REGISTRYINDEX, other.slot_->ref);
  const bool same = lua_rawequal(L, -1, -2) != 0;
  lua_pop(L, 2);
  return same;
}

const std::shared_ptr<StateLife>& LuaRef::life_ptr() const {
  static const std::shared_ptr<StateLife> kNone;
  return slot_ ? slot_->life : kNone;
}

void push_ref(lua_State* L, const LuaRef& ref) { ref.push(L); }

namespace detail {

namespace {
// Anchors the Lua string of `name` (a literal: its address never names another text), so that
// lua_getfield finds it interned and allocates nothing.
void intern(StateLife& life, const char* name) {
  for (const char* known : life.interned_names)
    if (known == name) return;
  Protected(life, [name](lua_State* L) {
    lua_pushstring(L, name);
    luaL_ref(L, LUA_REGISTRYINDEX);
  });
  life.interned_names.push_back(name);
}
}  // namespace

int begin_fast_call(StateLife& life, const LuaRef& table, const char* name) {
  intern(life, name);
  lua_State* L = life.L;
  if (!lua_checkstack(L, 24)) return 0;
  const int top = lua_gettop(L);
  lua_pushcfunction(L, traceback_handler);
  lua_rawgeti(L, LUA_REGISTRYINDEX, table.registry_slot());  // of this interpreter: the caller checked
  if (lua_getmetatable(L, -1)) {                             // its __index may run script code: the protected way
    lua_settop(L, top);
    return 0;
  }
  if (lua_getfield(L, -1, name) != LUA_TFUNCTION) {
    lua_settop(L, top);
    count_uncaught_script_error();
    throw ScriptError(std::string("no such function ") + name);
  }
  lua_pushvalue(L, -2);  // the table as the first argument; the copy below is dropped afterwards
  return top + 1;
}

void end_fast_call(StateLife& life, int handler, int nargs) {
  lua_State* L = life.L;
  start_call_budget(life);
  ++life.depth;
  const int status = lua_pcall(L, nargs + 1, 0, handler);  // leaves the handler and the table
  std::string failure;
  if (status != LUA_OK) failure = failure_text(life, L);
  lua_settop(L, handler - 1);
  --life.depth;
  if (life.retired) life.close_if_idle();
  if (status != LUA_OK) {
    count_uncaught_script_error();
    throw ScriptError(failure);
  }
}

}  // namespace detail

void raise_no_such_function(lua_State* L, const char* name) {
  lua_pushfstring(L, "no such function %s", name);
  lua_error(L);
  __builtin_unreachable();
}

void throw_dead_reference(const LuaRef& ref) {
  if (ref.empty()) throw ScriptError("attempt to call an empty script value");
  throw ScriptError("the interpreter that made this script value has been closed or replaced");
}

}  // namespace kel::bridge
