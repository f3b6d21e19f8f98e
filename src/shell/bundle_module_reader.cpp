#include "shell/bundle_module_reader.h"

#include "assets/k4_asset_loader.h"
#include "engine/content/asset.h"
#include "script/lua_manager.h"

namespace K4Engine {

std::optional<std::string> ReadBundleModule(const std::string& assetPath) {
  auto loader = K4AssetLoader::Load(assetPath, {}, K4Loader::E_LoadMode::Sync);
  if (!loader || !loader->IsDone()) return std::nullopt;
  auto text = std::dynamic_pointer_cast<engine::TextAsset>(loader->Result());
  if (!text) return std::nullopt;
  return std::string(text->text());
}

void InstallBundleModuleReader() { LuaManager::SetAssetTextReader(ReadBundleModule); }

}  // namespace K4Engine
