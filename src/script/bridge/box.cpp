/*
 * Creates the Lua userdata that hold host objects, and finds them again. new_box() relies on
 * push_metatable(), which raises a Lua error unless the type has a metatable in the registry.
 * cached_box() and cache_box() share a registry table keyed by pointer.
 */
#include "script/bridge/box.h"

#include <new>
#include <string>
#include <typeindex>
#include <unordered_map>

#include "script/bridge/state_life.h"

namespace kel::bridge {

namespace {
// C++ type -> bound script type, for pushing objects as their most derived bound type. Written
// while types are bound (main thread), read when objects are pushed.
std::unordered_map<std::type_index, TypeInfo*>& dynamic_types() {
  static std::unordered_map<std::type_index, TypeInfo*> types;
  return types;
}
}  // namespace

void register_dynamic_type(const std::type_info& type, TypeInfo* info) { dynamic_types()[type] = info; }

const TypeInfo* find_dynamic_type(const std::type_info& type) {
  auto& types = dynamic_types();
  auto it = types.find(type);
  return it == types.end() ? nullptr : it->second;
}

void push_metatable(lua_State* L, const TypeInfo& info, const char* cxx_name) {
  if (lua_rawgetp(L, LUA_REGISTRYINDEX, &info) != LUA_TTABLE) {
    lua_pop(L, 1);
    // luaL_error does not return, so callers that get control back have the metatable on top of
    // the stack.
    luaL_error(L, "host type %s is not bound to scripts", info.name.empty() ? cxx_name : info.name.c_str());
  }
}

Box* new_box(lua_State* L, const TypeInfo& info, const char* cxx_name, size_t extra, size_t align) {
  push_metatable(L, info, cxx_name);
  // The spare bytes leave room to align the value wherever the Box ends: 12 bytes aligned to 16
  // reserve 12 + 15 = 27.
  const size_t size = sizeof(Box) + (extra ? extra + align - 1 : 0);
  void* mem = lua_newuserdatauv(L, size, 0);
  // Constructed before the metatable is set, so no metamethod can meet a raw Box.
  auto* box = new (mem) Box();
  box->type = &info;
  lua_insert(L, -2);
  lua_setmetatable(L, -2);
  return box;
}

Box* cached_box(lua_State* L, const void* key) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, life_of(L).object_cache);
  if (lua_rawgetp(L, -1, key) == LUA_TUSERDATA) {
    lua_remove(L, -2);
    if (Box* b = to_box(L, -1)) return b;
    lua_pop(L, 1);
    return nullptr;
  }
  lua_pop(L, 2);
  return nullptr;
}

void cache_box(lua_State* L, const void* key, int box_index) {
  // Made absolute first, because after the next push -1 would mean the cache table.
  box_index = lua_absindex(L, box_index);
  lua_rawgeti(L, LUA_REGISTRYINDEX, life_of(L).object_cache);
  lua_pushvalue(L, box_index);
  lua_rawsetp(L, -2, key);
  lua_pop(L, 1);
}

void raise_destroyed(lua_State* L, const Box& b) {
  luaL_error(L, "attempt to use a destroyed %s", b.type ? b.type->name.c_str() : "host object");
  __builtin_unreachable();
}

}  // namespace kel::bridge
