/*
 * Assembles the error text on the Lua stack, then leaves through lua_error.
 */
#include "script/bridge/guarded.h"

namespace kel::bridge {

void raise_host_error(lua_State* L, const char* name, const char* what) {
  if (!name) name = lua_type(L, lua_upvalueindex(1)) == LUA_TSTRING ? lua_tostring(L, lua_upvalueindex(1)) : "";
  // Pushes an empty string when no line is known, so lua_concat always has two operands.
  luaL_where(L, 1);
  if (*name) {
    lua_pushfstring(L, "%s: %s", name, what);
  } else {
    lua_pushstring(L, what);
  }
  lua_concat(L, 2);
  lua_error(L);
  __builtin_unreachable();
}

}  // namespace kel::bridge
