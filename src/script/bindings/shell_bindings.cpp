// The application shell for scripts: host.AppMain (Instance, IsEnterGame) and the game
// configuration (host.GameConfig with its enumerations).
#include <memory>

#include "script/bridge/bridge.h"
#include "shell/app_main.h"
#include "shell/game_config.h"

// Held from its first load to the end of the process.
KEL_SCRIPT_PROCESS_LIFETIME(GameConfig);

namespace K4Engine {

void BindShell(bridge::Binder& b) {
  b.Class<AppMain, engine::Behaviour>("AppMain")
      .static_property("Instance", [] { return AppMain::Instance(); })
      .static_property("IsEnterGame", [] { return AppMain::IsEnterGame(); });

  b.Enum<E_BuildType>("E_BuildType", {{"Release", E_BuildType::Release}, {"Debug", E_BuildType::Debug}});
  b.Enum<E_AssetLoadMode>("E_AssetLoadMode", {{"LocalResources", E_AssetLoadMode::LocalResources},
                                              {"AssetBundle", E_AssetLoadMode::AssetBundle}});
  b.Enum<E_HotFixSource>("E_HotFixSource", {{"Local", E_HotFixSource::Local}, {"Remote", E_HotFixSource::Remote}});

  b.Class<GameConfig>("GameConfig")
      .function<&GameConfig::Get>("Get")
      .function<&GameConfig::LoadAsync>("LoadAsync")
      .function("Generate",
                [](ZORVLanguage language, std::string phpUrl, std::string cdnUrl, std::string version,
                   E_DevicePlatform devicePlatform, std::string platformId, std::string areaId, std::string gameId,
                   std::string channelId, E_BuildType buildType, E_AssetLoadMode assetLoadMode) {
                  return std::shared_ptr<GameConfig>(GameConfig::Generate(
                      language, std::move(phpUrl), std::move(cdnUrl), std::move(version), devicePlatform,
                      std::move(platformId), std::move(areaId), std::move(gameId), std::move(channelId), buildType,
                      assetLoadMode));
                })
      .property("DefaultLanguage", &GameConfig::DefaultLanguage)
      .property("PHPUrl", &GameConfig::PHPUrl)
      .property("CDNUrl", &GameConfig::CDNUrl)
      .property("PlatformId", &GameConfig::PlatformId)
      .property("AreaId", &GameConfig::AreaId)
      .property("ChannelId", &GameConfig::ChannelId)
      .property("GameId", &GameConfig::GameId)
      .property("Version", &GameConfig::Version)
      .property("DevicePlatform", &GameConfig::DevicePlatform)
      .property("BuildType", &GameConfig::BuildType)
      .property("AssetLoadMode", &GameConfig::AssetLoadMode)
      .property("PhpReqVersion", &GameConfig::PhpReqVersion);
}

}  // namespace K4Engine
