/*
 * Looks the table up afresh on each call and wraps it in the typed interface. Nothing is cached
 * here, so callers keep the result and check IsAlive themselves; of the nullptr cases only a
 * throwing lookup is logged.
 */
#include "ui/k4_button_table.h"

#include <exception>
#include <string>

#include "engine/base/logger.h"
#include "script/lua_manager.h"

namespace kel::ui {

std::shared_ptr<ILua_K4Button> FetchK4ButtonTable() {
  const auto& env = K4Engine::LuaManager::Env();
  if (!env) return nullptr;
  try {
    auto table = env->Global().Get<bridge::LuaRef>("K4Button");
    if (table.type() != LUA_TTABLE) return nullptr;
    return bridge::ScriptInterface<ILua_K4Button>::From(bridge::LuaTable(std::move(table)));
  } catch (const std::exception& e) {  // a global table whose lookup fails in the script
    engine::log().error(std::string("K4Button: fetching the script table K4Button failed: ") + e.what());
    return nullptr;
  }
}

}  // namespace kel::ui
