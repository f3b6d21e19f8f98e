// Where a script module's text lives, from its name: "a.b.c" and "panels/LoginPanel" become a
// packaged asset address ("luascript/b_lua/panels_LoginPanel.lua.txt") or, in the development
// layout, a plain file under the package's LuaScripts/ folder.
//
// Module names cannot climb out of those folders: every "." becomes "/", so no ".." survives.
#pragma once

#include <string>

#include "shell/config/shell_enums.h"

namespace kel::script {

struct ModuleLocation {
  enum class Kind { Asset, File, None };
  Kind kind = Kind::None;
  std::string path;  // the asset address or the file path
};

struct ModuleFolders {
  std::string luaFilePathEditor;   // PathConfig.LuaFilePath_Editor
  std::string projectAssetPkgRes;  // PathConfig.ProjectAssetPkgRes
};

// Resolves the module `file` (rewritten in place: dots become slashes, "flatbuffers" becomes
// "global/flatbuffers", and in the bundle mode the asset address) for the load mode `mode`.
ModuleLocation ResolveModule(std::string& file, E_AssetLoadMode mode, const ModuleFolders& folders);

// The file of a game's source tree the module `module` is written in, for messages:
// "panels.TitlePanel" -> "LuaScripts/panels/TitlePanel.lua"; an entry module ("k4_entrance...")
// -> "bundles/entrance/assets/k4_entrance....lua.txt".
std::string ModuleSourcePath(std::string module);

}  // namespace kel::script
