#include "shell/host_setup.h"

#include <memory>
#include <optional>
#include <string>

#include "assets/k4_asset_loader.h"
#include "engine/asset.h"
#include "engine/runtime.h"
#include "script/lua_manager.h"
#include "shell/path_config.h"
#include "shell/shell_components.h"
#include "tasks/tasks_components.h"
#include "ui/panel_components.h"
#include "util/util_components.h"

namespace K4Engine {

void register_host_components(engine::ComponentRegistry& registry) {
  register_util_components(registry);
  QNPackage::register_tasks_components(registry);
  register_shell_components(registry);
  register_panel_components(registry);
}

void PrepareHost(engine::Runtime& runtime) {
  register_host_components(runtime.component_registry());
  PathConfig::Init();
  // Module texts in bundle mode: a synchronous load that is never released, so the texts stay
  // loaded until a re-entry clears the loaders.
  LuaManager::SetAssetTextReader([](const std::string& path) -> std::optional<std::string> {
    auto loader = K4AssetLoader::Load(path, {}, K4Loader::E_LoadMode::Sync);
    if (!loader || !loader->IsDone()) return std::nullopt;
    auto text = std::dynamic_pointer_cast<engine::TextAsset>(loader->Result());
    if (!text) return std::nullopt;
    return std::string(text->text());
  });
}

}  // namespace K4Engine
