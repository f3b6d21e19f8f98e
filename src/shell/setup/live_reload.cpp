/*
 * Swaps edited Lua files into the running game. The watcher is polled at the start of each frame,
 * and each changed file goes to ReloadScript, which refreshes the panels using it and then the
 * module in the interpreter.
 */
#include "shell/setup/live_reload.h"

#include <exception>

#include "engine/base/file_watcher.h"
#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "script/hot_patch.h"
#include "script/lua_manager.h"
#include "script/module_resolution.h"
#include "ui/ui_panel.h"

namespace kel::setup {

namespace {

constexpr std::string_view kPanelFolder = "panels/";

// The watcher, owned by the runtime as one of its parts.
struct ScriptWatcher {
  explicit ScriptWatcher(const std::string& root) : watcher(root) {}
  engine::FileWatcher watcher;
};

}  // namespace

int ReloadScript(engine::Runtime& runtime, const std::string& relative) {
  if (!relative.ends_with(".lua")) return 0;
  // Drops the four characters of ".lua": "panels/Shop.lua" becomes module "panels/Shop", and below
  // that panel name "Shop".
  const std::string module = relative.substr(0, relative.size() - 4);
  const std::string source = script::ModuleSourcePath(module);
  int took = 0;
  try {
    if (module.starts_with(kPanelFolder)) {
      const std::string panel = module.substr(kPanelFolder.size());
      for (K4Engine::UIPanel* p : runtime.FindObjectsOfType<K4Engine::UIPanel>()) {
        if (p->m_LuaPanelName != panel || p->UnInited()) continue;
        p->ReloadScript();
        ++took;
      }
    }
    const auto& env = K4Engine::LuaManager::Env();
    if (env) {
      // LoadFile gets a copy, so `module` stays the name to reload whatever happens to `chunk`.
      std::string chunk = module;
      if (std::optional<std::string> text = K4Engine::LuaManager::LoadFile(chunk)) {
        env->SetChunkSource(chunk, source);
        if (script::ReloadModule(*env, module, *text, chunk)) ++took;
      }
    }
  } catch (const std::exception& e) {
    runtime.report_failure("live reload of " + source + " failed (the old code goes on): " + e.what());
    // Counts only what finished before the throw: if the second of three panels throws, this
    // returns 1, and the third panel and the module are not tried.
    return took;
  }
  engine::log().info("live reload: " + source + (took ? "" : " (not loaded yet: it is read when first used)"));
  return took;
}

void InstallLiveReload(engine::Runtime& runtime, const std::string& scripts) {
  auto& watcher = runtime.add_subsystem(std::make_unique<ScriptWatcher>(scripts));
  if (!watcher.watcher.ok()) {
    engine::log().warning("live reload is off: " + watcher.watcher.error());
    return;
  }
  engine::log().info("live reload: watching " + scripts);
  // The runtime owns the watcher, so the captured reference stays valid in later frames.
  runtime.add_frame_start([&runtime, &watcher] {
    for (const std::string& file : watcher.watcher.poll()) ReloadScript(runtime, file);
  });
}

}  // namespace kel::setup
