/*
 * Derives the program's folders from the running engine's application data and keeps them in one
 * static Paths. The package paths are worked out on the first access of any kind, while the two
 * under the persistent-data folder stay empty until Init() has run.
 */
#include "shell/config/path_config.h"

#include "engine/base/logger.h"
#include "engine/object/runtime.h"

struct PathConfig::Paths {
  bool fixed = false;
  std::string PackResources;
  std::string ProjectAssetPkgRes;
  std::string LuaFilePath_Editor;
  std::string ExternalStorePath;
  std::string LuaFilePath_Release;
};

namespace {
const engine::Application* application() {
  engine::Runtime* rt = engine::Runtime::current();
  return rt ? &rt->application() : nullptr;
}
}  // namespace

PathConfig::Paths& PathConfig::paths() {
  static Paths p;
  if (!p.fixed) {
    // Set before the engine is looked up, so a first access without an engine settles on "." until
    // a reset.
    p.fixed = true;
    const engine::Application* app = application();
    if (!app) engine::log().warning("PathConfig: no engine instance; the package paths are taken relative to '.'");
    const std::string data = app ? app->dataPath : ".";
    p.PackResources = data + "/PackResources/";
    p.ProjectAssetPkgRes = data + "/Assets/PackResources/";
    p.LuaFilePath_Editor = data + "/LuaScripts/";
    // Only the two development folders move to the source tree; PackResources stays under the data
    // path.
    if (app && !app->sourcePath.empty()) {
      // Run from a source tree: its own files are the development layout (the entry modules sit
      // in its bundle folders, as the pack copies them).
      p.ProjectAssetPkgRes = app->sourcePath + "/bundles/";
      p.LuaFilePath_Editor = app->sourcePath + "/LuaScripts/";
    }
  }
  return p;
}

const std::string& PathConfig::PackResources() { return paths().PackResources; }
const std::string& PathConfig::ProjectAssetPkgRes() { return paths().ProjectAssetPkgRes; }
const std::string& PathConfig::LuaFilePath_Editor() { return paths().LuaFilePath_Editor; }
const std::string& PathConfig::ExternalStorePath() { return paths().ExternalStorePath; }
const std::string& PathConfig::LuaFilePath_Release() { return paths().LuaFilePath_Release; }

void PathConfig::Init() {
  Paths& p = paths();
  const engine::Application* app = application();
  if (!app) {
    engine::log().error("PathConfig.Init: no engine instance to take the persistent-data path from");
    return;
  }
  // Must be set first, since the Lua folder is built from it: "/data" gives "/data/" and then
  // "/data/Lua/".
  p.ExternalStorePath = app->persistentDataPath + "/";
  p.LuaFilePath_Release = p.ExternalStorePath + "Lua/";
}

// Clears `fixed` too, so the next access derives the package paths afresh.
void PathConfig::ResetForTests() { paths() = Paths{}; }
