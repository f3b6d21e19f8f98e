/*
 * Lets the script host read its modules from asset bundles, by loading each one synchronously as a
 * text asset.
 */
#include "shell/bundle_module_reader.h"

#include "assets/k4_asset_loader.h"
#include "engine/content/asset.h"
#include "script/lua_manager.h"

namespace kel::shell {

std::optional<std::string> ReadBundleModule(const std::string& assetPath) {
  auto loader = K4Engine::K4AssetLoader::Load(assetPath, {}, K4Engine::K4Loader::E_LoadMode::Sync);
  if (!loader || !loader->IsDone()) return std::nullopt;
  // The cast gives null for an asset of another type, which then counts as no module.
  auto text = std::dynamic_pointer_cast<engine::TextAsset>(loader->Result());
  if (!text) return std::nullopt;
  return std::string(text->text());
}

void InstallBundleModuleReader() { K4Engine::LuaManager::SetAssetTextReader(ReadBundleModule); }

}  // namespace kel::shell
