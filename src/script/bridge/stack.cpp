/*
 * Turns a failed argument read into a Lua error; neither function returns, because luaL_typeerror
 * and luaL_argerror leave through Lua's own error mechanism.
 */
#include "script/bridge/stack.h"

namespace kel::bridge {

void raise_type_error(lua_State* L, int idx, const char* expected) {
  luaL_typeerror(L, idx, expected);
  __builtin_unreachable();
}

void raise_integer_error(lua_State* L, int idx, const char* type_name) {
  if (type_name) {
    lua_pushfstring(L, "value out of range for a %s integer", type_name);
    // The pushed text stays on the stack so its pointer remains valid while the error is built.
    luaL_argerror(L, idx, lua_tostring(L, -1));
  }
  // The number 1.5 gets this message; the string "1.5" is not LUA_TNUMBER and falls through to the
  // type error.
  if (lua_type(L, idx) == LUA_TNUMBER) luaL_argerror(L, idx, "number has no integer representation");
  luaL_typeerror(L, idx, "integer");
  __builtin_unreachable();
}

}  // namespace kel::bridge
