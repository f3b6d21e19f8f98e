#include "script/bridge/lua_ref.h"

#include "script/bridge/call.h"

namespace K4Engine::bridge {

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

void throw_dead_reference(const LuaRef& ref) {
  if (ref.empty()) throw ScriptError("attempt to call an empty script value");
  throw ScriptError("the interpreter that made this script value has been closed or replaced");
}

}  // namespace K4Engine::bridge
