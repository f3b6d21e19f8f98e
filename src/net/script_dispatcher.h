// Finds a dispatcher table of the scripts (a global table of the running interpreter) and sees
// it through its contract interface; none when there is no interpreter or no such table.
#pragma once

#include <memory>

#include "script/bridge/bridge.h"
#include "script/lua_manager.h"

namespace kel::net {

template <class I>
std::shared_ptr<I> FindScriptDispatcher(const char* tableName) {
  const auto& env = K4Engine::LuaManager::Env();
  if (!env || env->disposed()) return nullptr;
  auto table = env->Global().Get<kel::bridge::LuaRef>(tableName);
  if (table.type() != LUA_TTABLE) return nullptr;
  return kel::bridge::ScriptInterface<I>::From(kel::bridge::LuaTable(std::move(table)));
}

}  // namespace kel::net
