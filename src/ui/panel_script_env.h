// The private script environment of a panel (and of the initial panel): a new table whose reads
// of missing names fall through to the interpreter's globals while assignments stay in the
// table, holding "self" (the component) and each injection under its name.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/object/component.h"
#include "script/bridge/bridge.h"
#include "script/lua_manager.h"
#include "ui/ui_injection.h"

namespace kel::ui {

// A new environment in the current interpreter. Throws bridge::ScriptError without one. A later
// injection with the same name wins; an injection whose object is gone is nil.
template <class Self>
bridge::LuaTable MakePanelScriptEnv(Self& self, const std::vector<K4Engine::UIInjection>& injections);

// The function `name` of `env` itself (never a global of that name seen through the environment),
// or empty when the script defines none.
bridge::LuaFunction PanelScriptFunction(const bridge::LuaTable& env, const char* name);

namespace detail {
// Sets the metatable whose "__index" is the global table on the table on top of the stack; the
// metatable itself is not kept.
void set_global_fallthrough(lua_State* L);
}  // namespace detail

template <class Self>
bridge::LuaTable MakePanelScriptEnv(Self& self, const std::vector<K4Engine::UIInjection>& injections) {
  const auto& env = K4Engine::LuaManager::Env();
  if (!env) throw bridge::ScriptError("no interpreter (LuaManager.Init has not run)");
  bridge::LuaTable table;
  bridge::Protected(env->life(), [&](lua_State* L) {
    lua_newtable(L);
    detail::set_global_fallthrough(L);
    bridge::push_pointer(L, &self);
    lua_setfield(L, -2, "self");
    for (const auto& injection : injections) {
      bridge::push_pointer<engine::Object>(L, injection.value.get());
      lua_setfield(L, -2, injection.name.c_str());
    }
    table = bridge::LuaTable(bridge::LuaRef::FromStack(L, -1));
  });
  return table;
}

}  // namespace kel::ui
