#include "ui/panel_script_env.h"

namespace kel::ui {

void detail::set_global_fallthrough(lua_State* L) {
  lua_createtable(L, 0, 1);
  lua_pushglobaltable(L);
  lua_setfield(L, -2, "__index");
  lua_setmetatable(L, -2);
}

bridge::LuaFunction PanelScriptFunction(const bridge::LuaTable& env, const char* name) {
  if (!env.live()) return {};
  bridge::LuaRef value = env.Get<bridge::LuaRef>(name);
  if (value.type() != LUA_TFUNCTION) return {};
  return bridge::LuaFunction(std::move(value));
}

}  // namespace kel::ui
