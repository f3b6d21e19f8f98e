/*
 * Ties a panel script's life to its component: Awake runs the script in a private environment and
 * keeps its OnDestroy function, and OnDisable hands that function its one call before dropping the
 * environment.
 */
#include "shell/initial_panel.h"

#include <exception>

#include "assets/k4_asset_loader.h"
#include "engine/base/logger.h"
#include "engine/content/asset.h"
#include "engine/object/runtime.h"
#include "script/lua_manager.h"
#include "shell/development_scripts.h"
#include "ui/panel_script_env.h"

namespace bridge = kel::bridge;

namespace K4Engine {

void InitialPanel::Awake() {
  try {
    m_ScriptEvn = kel::ui::MakePanelScriptEnv(*this, m_Injections);
    luaLoader = K4AssetLoader::Load(kScript, {}, K4Loader::E_LoadMode::Sync);
    // Missing text raises no error here; the chunk is skipped and the lookup of Init below decides
    // whether the set-up fails.
    if (luaLoader && luaLoader->IsDone()) {
      if (auto text = std::dynamic_pointer_cast<engine::TextAsset>(luaLoader->Result())) {
        const std::optional<DevelopmentScript> dev = DevelopmentEntryScript(kScript);
        LuaManager::Env()->SetChunkSource("InitialPanel", dev ? dev->path : std::string("bundles/") + kScript);
        LuaManager::Env()->DoString(dev ? dev->text : text->text(), "InitialPanel", &m_ScriptEvn);
      }
    }
    bridge::LuaFunction init = kel::ui::PanelScriptFunction(m_ScriptEvn, "Init");
    if (init.empty()) throw bridge::ScriptError("no such function Init");
    init.Call();
    // Bound only once Init has returned, so a panel whose Init threw gets no OnDestroy call.
    m_LuaOnDestroy = kel::ui::PanelScriptFunction(m_ScriptEvn, "OnDestroy");
  } catch (const std::exception& e) {
    // The set-up stops here; OnDestroy stays unbound.
    engine::report_failure(std::string("InitialPanel: the set-up failed: ") + e.what());
  }
}

void InitialPanel::OnDisable() {
  if (m_UnInited) return;
  // Set before any script code runs and never cleared, so a disable caused by OnDestroy itself
  // returns at once.
  m_UnInited = true;
  if (luaLoader) {
    luaLoader->ForceDispose();
    luaLoader.reset();
  }
  bridge::LuaFunction onDestroy = std::move(m_LuaOnDestroy);
  m_LuaOnDestroy.reset();
  if (onDestroy.live()) {
    try {
      onDestroy.Call();
    } catch (const std::exception& e) {
      engine::report_failure(std::string("InitialPanel: OnDestroy failed: ") + e.what());
    }
  }
  m_ScriptEvn.reset();
}

}  // namespace K4Engine
