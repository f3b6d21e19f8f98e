#include "shell/shell_registration.h"

#include "engine/content/component_registry.h"
#include "script/lua_manager.h"
#include "shell/app_main.h"
#include "shell/entrance.h"
#include "shell/initial_panel.h"

namespace K4Engine {

void register_shell_components(engine::ComponentRegistry& r) {
  r.add<AppMain>(AppMain::kTypeName);
  r.add<Entrance>(Entrance::kTypeName);
  r.add<InitialPanel>(InitialPanel::kTypeName).field("m_Injections", &InitialPanel::m_Injections);
  r.add<LuaManager>(LuaManager::kTypeName);
}

}  // namespace K4Engine
