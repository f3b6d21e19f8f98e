/*
 * Ties each shell component class to its own kTypeName in the registry passed in; the initial
 * panel also registers its m_Injections member as a named field, and the others register no
 * fields.
 */
#include "shell/shell_registration.h"

#include "engine/content/component_registry.h"
#include "script/lua_manager.h"
#include "shell/app_main.h"
#include "shell/entrance.h"
#include "shell/initial_panel.h"

namespace kel::shell {

void register_shell_components(engine::ComponentRegistry& r) {
  r.add<AppMain>(AppMain::kTypeName);
  r.add<K4Engine::Entrance>(K4Engine::Entrance::kTypeName);
  r.add<K4Engine::InitialPanel>(K4Engine::InitialPanel::kTypeName)
      .field("m_Injections", &K4Engine::InitialPanel::m_Injections);
  r.add<K4Engine::LuaManager>(K4Engine::LuaManager::kTypeName);
}

}  // namespace kel::shell
