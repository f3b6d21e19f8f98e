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

// Registers the shell's scene components, enumerations, configuration and restarts on the binder,
// so that scripts reach them under their dotted names. Getters and functions are only stored at
// this point: they run later, when a script reads a property or makes a call, so each read of an
// Instance property asks the C++ class anew. What a script may change is decided by what is
// registered here; m_Injections is the one property given a setter function. The description
// strings travel with each binding, so a change of behaviour needs its text changed too.
void BindShell(bridge::Binder& b) {
  b.Class<AppMain, engine::Behaviour>(
       "AppMain",
       "The main component: calls the scripts' table AppMain every frame and on focus and quit; survives scene loads.")
      .static_property("Instance", "The main component, or nil before the entry script adds it.",
                       [] { return AppMain::Instance(); })
      .static_property("IsEnterGame", "Whether a main component has been made since the process started.",
                       [] { return AppMain::IsEnterGame(); });

  // Scripts see just the names in this list, which are strings apart from the C++ enumerators. An
  // enumerator added in C++ has no name in scripts until it gets a pair here, and renaming one in
  // C++ leaves the script name as it is.
  b.Enum<E_BuildType>("E_BuildType", "The kind of build: Release or Debug.",
                      {{"Release", E_BuildType::Release}, {"Debug", E_BuildType::Debug}});
  b.Enum<E_AssetLoadMode>(
      "E_AssetLoadMode",
      "Where scripts and assets come from: LocalResources (plain files, kel run --dev) or AssetBundle (the bundles).",
      {{"LocalResources", E_AssetLoadMode::LocalResources}, {"AssetBundle", E_AssetLoadMode::AssetBundle}});
  b.Enum<E_HotFixSource>("E_HotFixSource", "Where the content update comes from: Local or Remote.",
                         {{"Local", E_HotFixSource::Local}, {"Remote", E_HotFixSource::Remote}});

  // The names in Generate's second text must stand in the order of the lambda's eleven parameters.
  // platformId, areaId, gameId and channelId are four strings in a row, so a swap in either place
  // still compiles and puts values in the wrong fields.
  b.Class<GameConfig>(
       "GameConfig",
       "The game's configuration (Resources/GameConfig.json): ids, servers, version, language and load mode.")
      .function<&GameConfig::Get>("Get", "The configuration, read once; nil when the resource is missing.")
      .function<&GameConfig::LoadAsync>("LoadAsync", "Starts reading the configuration resource in the background.")
      .function("Generate",
                {"A configuration made from these values (for tests and tools).",
                 "language, phpUrl, cdnUrl, version, devicePlatform, platformId, areaId, gameId, channelId, buildType, "
                 "assetLoadMode"},
                [](ZORVLanguage language, std::string phpUrl, std::string cdnUrl, std::string version,
                   E_DevicePlatform devicePlatform, std::string platformId, std::string areaId, std::string gameId,
                   std::string channelId, E_BuildType buildType, E_AssetLoadMode assetLoadMode) {
                  // The strings came in by value, so they are moved on rather than copied a second
                  // time. The shared_ptr gives the new configuration an owner that a script can
                  // hold, so it lives as long as something refers to it.
                  return std::shared_ptr<GameConfig>(
                      GameConfig::Generate(language, std::move(phpUrl), std::move(cdnUrl), std::move(version),
                                           devicePlatform, std::move(platformId), std::move(areaId), std::move(gameId),
                                           std::move(channelId), buildType, assetLoadMode));
                })
      .property("DefaultLanguage", "The language used when the player has chosen none (a ZORVLanguage value).",
                &GameConfig::DefaultLanguage)
      .property("PHPUrl", "The web back end's address.", &GameConfig::PHPUrl)
      .property("CDNUrl", "The content server's address.", &GameConfig::CDNUrl)
      .property("PlatformId", "The platform id.", &GameConfig::PlatformId)
      .property("AreaId", "The area id.", &GameConfig::AreaId)
      .property("ChannelId", "The channel id.", &GameConfig::ChannelId)
      .property("GameId", "The game id.", &GameConfig::GameId)
      .property("Version", "The game's version.", &GameConfig::Version)
      .property("DevicePlatform", "The device platform (Android, iOS or PC).", &GameConfig::DevicePlatform)
      .property("BuildType", "The kind of build (an E_BuildType value).", &GameConfig::BuildType)
      .property("AssetLoadMode",
                "Where scripts and assets come from (an E_AssetLoadMode value; LocalResources under kel run --dev).",
                &GameConfig::AssetLoadMode)
      .property("PhpReqVersion", "The version the web back end's requests carry.", &GameConfig::PhpReqVersion)
      .method("Setting",
              {"One of the game's own settings (the configuration's \"m_Settings\" strings, such as server "
               "addresses); nil for a key that is not set.",
               "key"},
              &GameConfig::Setting);

  // Instance can turn from an object to nil when the scene changes, so a script should read it at
  // the time of use and test it before calling LoadInitialPanel on it.
  b.Class<Entrance, engine::Behaviour>("K4Engine.Entrance",
                                       "The boot component of the scene Entrance: creates the interpreter, reads the "
                                       "version table and the manifest and runs the entry script.")
      .static_property("Instance", "The boot component, or nil outside the scene Entrance.",
                       [] { return Entrance::Instance(); })
      .method<&Entrance::LoadInitialPanel>(
          "LoadInitialPanel",
          "Shows the initial panel (entrance/assets/InitialPanel.prefab) under the boot component.");
  // The injections as an array of host.K4Engine.UIInjection; a Lua table of them replaces it.
  b.Class<InitialPanel, engine::Behaviour>("K4Engine.InitialPanel",
                                           "The initial panel that shows while the game starts; its script "
                                           "k4_entrance_InitialPanel runs in its own environment.")
      .property(
          "m_Injections", "The objects its script sees as globals (a copy; a Lua table of injections replaces them).",
          [](const InitialPanel& p) {
            using A = bridge::HostArray<UIInjection>;
            // The panel is const here, so its vector is copied into the new array. Changing an
            // element of the result leaves the panel untouched; a script has to assign a list
            // back. The setter then swaps the whole list and merges nothing: with five injections
            // held and a table of two assigned, two remain.
            return std::make_shared<A>(A{p.m_Injections});
          },
          [](InitialPanel& p, std::vector<UIInjection> injections) { p.m_Injections = std::move(injections); });
  // The choice between the two is about what survives: after Start no Lua state carries over,
  // since the interpreter is a new one, whereas Launch leaves loaded bundles in place. Script
  // lines after either call still run, because the call does not wait for the scenes.
  b.Static("K4Engine.ReEntrance", "The scene-level restarts.")
      .function("Start",
                "Re-enters the game: forgets every loader and bundle, passes through the scene Empty and loads "
                "Entrance again (a new interpreter); returns at once.",
                [] { return ReEntrance::Start(); })
      .function("Launch",
                "Goes to the scene Launch through the scene Empty, keeping loaders and bundles; returns at once.",
                [] { return ReEntrance::Launch(); });
}

}  // namespace kel::bindings
