#include "ui/panel_script_env.h"

namespace kel::ui {

void detail::set_global_fallthrough(lua_State* L) {
  lua_createtable(L, 0, 1);
  lua_pushglobaltable(L);
  lua_setfield(L, -2, "__index");
  // Pops the metatable, leaving the table on top.
  lua_setmetatable(L, -2);
}

bridge::LuaFunction PanelScriptFunction(const bridge::LuaTable& env, const char* name) {
  if (!env.live()) return {};
  // The panel's own table only: a global of the same name (another script's Init or LateUpdate)
  // is not the panel's function.
  bridge::LuaFunction out;
  bridge::Protected(*env.life(), [&](lua_State* L) {
    env.push(L);
    lua_pushstring(L, name);
    if (lua_rawget(L, -2) == LUA_TFUNCTION) out = bridge::LuaFunction(bridge::LuaRef::FromStack(L, -1));
  });
  return out;
}

}  // namespace kel::ui
