// The application shell for scripts: host.AppMain (Instance, IsEnterGame), the game
// configuration (host.GameConfig with its enumerations) and the boot: host.K4Engine.Entrance
// (Instance, LoadInitialPanel), host.K4Engine.InitialPanel (m_Injections) and
// host.K4Engine.ReEntrance (Start, Launch).
#include <memory>

#include "script/bindings/panel_script_types.h"
#include "script/bridge/bridge.h"
#include "shell/app_main.h"
#include "shell/config/game_config.h"
#include "shell/entrance.h"
#include "shell/initial_panel.h"
#include "shell/re_entrance.h"
#include "ui/ui_injection.h"
#include "util/coroutine_handler.h"

// Held from its first load to the end of the process.
KEL_SCRIPT_PROCESS_LIFETIME(GameConfig);

namespace kel::bindings {

using namespace K4Engine;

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
                  return std::shared_ptr<GameConfig>(
                      GameConfig::Generate(language, std::move(phpUrl), std::move(cdnUrl), std::move(version),
                                           devicePlatform, std::move(platformId), std::move(areaId), std::move(gameId),
                                           std::move(channelId), buildType, assetLoadMode));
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
      .property("PhpReqVersion", &GameConfig::PhpReqVersion)
      .method("Setting", &GameConfig::Setting);

  b.Class<Entrance, engine::Behaviour>("K4Engine.Entrance")
      .static_property("Instance", [] { return Entrance::Instance(); })
      .method<&Entrance::LoadInitialPanel>("LoadInitialPanel");
  // The injections as an array of host.K4Engine.UIInjection; a Lua table of them replaces it.
  b.Class<InitialPanel, engine::Behaviour>("K4Engine.InitialPanel")
      .property(
          "m_Injections",
          [](const InitialPanel& p) {
            using A = bridge::HostArray<UIInjection>;
            return std::make_shared<A>(A{p.m_Injections});
          },
          [](InitialPanel& p, std::vector<UIInjection> injections) { p.m_Injections = std::move(injections); });
  b.Static("K4Engine.ReEntrance").function("Start", [] { return ReEntrance::Start(); }).function("Launch", [] {
    return ReEntrance::Launch();
  });
}

}  // namespace kel::bindings
