/*
 * Turns a script module name into the place its text is read from. Both entry points first
 * normalise the name to slashes and take its last segment, which alone decides whether the module
 * is an entrance one; the load mode then selects a bundle address or a file path.
 */
#include "script/module_resolution.h"

#include <algorithm>

namespace kel::script {

namespace {

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty()) return;
  // The search resumes after the inserted text, so a replacement that contains the searched text
  // cannot loop forever.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

void normalise(std::string& file) {
  std::replace(file.begin(), file.end(), '.', '/');
  if (file == "flatbuffers") file = "global/flatbuffers";
}

std::string base_name(const std::string& file) {
  const size_t slash = file.rfind('/');
  return slash == std::string::npos ? file : file.substr(slash + 1);
}

}  // namespace

std::string ModuleSourcePath(std::string module) {
  normalise(module);
  const std::string base = base_name(module);
  if (base.starts_with("k4_entrance")) return "bundles/entrance/assets/" + base + ".lua.txt";
  return "LuaScripts/" + module + ".lua";
}

ModuleLocation ResolveModule(std::string& file, E_AssetLoadMode mode, const ModuleFolders& folders) {
  normalise(file);
  const std::string base = base_name(file);
  const bool entrance = base.starts_with("k4_entrance");

  switch (mode) {
    case E_AssetLoadMode::AssetBundle: {
      std::string path;
      if (entrance) {
        path = "entrance/assets/" + base + ".lua.txt";
      } else {
        // Cutting the base out of "panels/LoginPanel" leaves "panels/", which becomes "panels_"
        // and gives "luascript/b_lua/panels_LoginPanel.lua.txt".
        std::string folder = file;
        replace_all(folder, base, "");  // every occurrence: "login/login" keeps "/" only
        std::replace(folder.begin(), folder.end(), '/', '_');
        path = "luascript/b_lua/" + folder + base + ".lua.txt";
      }
      file = path;
      return {ModuleLocation::Kind::Asset, path};
    }
    case E_AssetLoadMode::LocalResources:
      if (entrance)
        return {ModuleLocation::Kind::File, folders.projectAssetPkgRes + "Entrance/assets/" + file + ".lua.txt"};
      return {ModuleLocation::Kind::File, folders.luaFilePathEditor + file + ".lua"};
  }
  // A mode outside the two cases yields Kind::None with an empty path.
  return {};
}

}  // namespace kel::script
