/*
 * Packs a test's source tree and brings a host runtime up on the package. Process-wide host state
 * is reset before a HostRuntime is set up and again when it is destroyed, so only one may live at
 * a time: a second would clear the loaders and bundles the first is using.
 */
#include "support/boot_game.h"

#include "assets/k4_asset_bundle_loader.h"
#include "assets/k4_loader.h"
#include "engine/content/asset_bundle.h"
#include "pack/packer.h"
#include "script/lua_manager.h"
#include "shell/app_main.h"
#include "shell/config/game_config.h"
#include "shell/config/path_config.h"
#include "shell/setup/host_setup.h"
#include "ui/ui_panel_manager.h"
#include "update/assets_version_manager.h"

namespace kel::test {

void BootGame::pack() const {
  kel::pack::PackOptions options;
  options.source = source();
  options.output = package();
  kel::pack::pack(options);
}

HostRuntime::HostRuntime(const BootGame& game) {
  ResetHostState();
  // Both paths must be set before PrepareHost, which is handed nothing but the runtime.
  rt_.application().set_package(game.package());
  rt_.application().persistentDataPath = game.data();
  kel::setup::PrepareHost(rt_);
}

// The body runs before the members are destroyed, so the reset happens while rt_ and clock_ still
// exist.
HostRuntime::~HostRuntime() { ResetHostState(); }

void HostRuntime::ResetHostState() {
  if (K4Engine::UIPanelManager::HasInstance()) K4Engine::UIPanelManager::Instance()->UnInit();
  K4Engine::UIPanelManager::DestroyInstance();
  if (K4Engine::LuaManager::Env() && K4Engine::LuaManager::IsValid()) K4Engine::LuaManager::Instance()->UnInit();
  K4Engine::K4Loader::ClearAll();
  K4Engine::K4AssetBundleLoader::UnLoadManifestFile();
  engine::AssetBundle::UnloadAllAssetBundles(true);
  K4Engine::AssetsVersionManager::Reset();
  K4Engine::AssetsVersionManager::ContentPublicKey.clear();
  K4Engine::LuaManager::SetAssetTextReader({});
  AppMain::ResetForTests();
  GameConfig::ResetForTests();
  PathConfig::ResetForTests();
}

}  // namespace kel::test
