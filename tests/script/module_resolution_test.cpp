// Module names to packaged asset addresses and development-layout files.
#include "script/module_resolution.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using kel::script::ModuleFolders;
using kel::script::ModuleLocation;
using kel::script::ResolveModule;
using Kind = ModuleLocation::Kind;

// The expected paths join these directly to a name, so both end in a slash: "/pkg/LuaScripts/"
// plus "a/b/c" plus ".lua". The second folder appears only in the development-layout paths of the
// k4_entrance names.
const ModuleFolders kFolders{"/pkg/LuaScripts/", "Assets/PackResources/"};

struct Case {
  const char* name;
  E_AssetLoadMode mode;
  Kind kind;
  const char* path;
  const char* rewritten;  // what `file` becomes
};

// In bundle rows the folder part is flattened with underscores and put before the base name. For
// "a.login.login" the converted name is "a/login/login"; taking out "login" leaves "a//", which
// becomes "a__", and the base name is added back to give "a__login". "flatbuffers" gains a
// "global" folder in both modes, though the script asks for it without one.
const Case kCases[] = {
    {"a.b.c", E_AssetLoadMode::AssetBundle, Kind::Asset, "luascript/b_lua/a_b_c.lua.txt",
     "luascript/b_lua/a_b_c.lua.txt"},
    {"a.b.c", E_AssetLoadMode::LocalResources, Kind::File, "/pkg/LuaScripts/a/b/c.lua", "a/b/c"},
    {"panels/LoginPanel", E_AssetLoadMode::AssetBundle, Kind::Asset, "luascript/b_lua/panels_LoginPanel.lua.txt",
     "luascript/b_lua/panels_LoginPanel.lua.txt"},
    {"global/reload", E_AssetLoadMode::AssetBundle, Kind::Asset, "luascript/b_lua/global_reload.lua.txt",
     "luascript/b_lua/global_reload.lua.txt"},
    {"main", E_AssetLoadMode::AssetBundle, Kind::Asset, "luascript/b_lua/main.lua.txt", "luascript/b_lua/main.lua.txt"},
    {"flatbuffers", E_AssetLoadMode::AssetBundle, Kind::Asset, "luascript/b_lua/global_flatbuffers.lua.txt",
     "luascript/b_lua/global_flatbuffers.lua.txt"},
    {"flatbuffers", E_AssetLoadMode::LocalResources, Kind::File, "/pkg/LuaScripts/global/flatbuffers.lua",
     "global/flatbuffers"},
    {"k4_entrance_login", E_AssetLoadMode::AssetBundle, Kind::Asset, "entrance/assets/k4_entrance_login.lua.txt",
     "entrance/assets/k4_entrance_login.lua.txt"},
    {"k4_entrance_login", E_AssetLoadMode::LocalResources, Kind::File,
     "Assets/PackResources/Entrance/assets/k4_entrance_login.lua.txt", "k4_entrance_login"},
    // The development layout keeps the whole converted name, the bundle layout only the base name.
    {"ui.k4_entrance_x", E_AssetLoadMode::LocalResources, Kind::File,
     "Assets/PackResources/Entrance/assets/ui/k4_entrance_x.lua.txt", "ui/k4_entrance_x"},
    {"ui.k4_entrance_x", E_AssetLoadMode::AssetBundle, Kind::Asset, "entrance/assets/k4_entrance_x.lua.txt",
     "entrance/assets/k4_entrance_x.lua.txt"},
    // Removing the base name removes every occurrence of it.
    {"login/login", E_AssetLoadMode::AssetBundle, Kind::Asset, "luascript/b_lua/_login.lua.txt",
     "luascript/b_lua/_login.lua.txt"},
    {"a.login.login", E_AssetLoadMode::AssetBundle, Kind::Asset, "luascript/b_lua/a__login.lua.txt",
     "luascript/b_lua/a__login.lua.txt"},
    // Dots become slashes, so no name climbs out of the scripts' folder.
    {"../../etc/passwd", E_AssetLoadMode::LocalResources, Kind::File, "/pkg/LuaScripts///////etc/passwd.lua",
     "//////etc/passwd"},
};

TEST(ModuleResolution, NamesResolveToAssetsOrFiles) {
  for (const auto& c : kCases) {
    // ResolveModule rewrites its first argument, so each row starts from a fresh copy of the name.
    std::string file = c.name;
    const ModuleLocation at = ResolveModule(file, c.mode, kFolders);
    EXPECT_EQ(at.kind, c.kind) << c.name;
    EXPECT_EQ(at.path, c.path) << c.name;
    // For an asset the rewritten name equals the path; for a file it is the converted name without
    // folder or extension, as "a/b/c" for "/pkg/LuaScripts/a/b/c.lua".
    EXPECT_EQ(file, c.rewritten) << c.name;
  }
}

TEST(ModuleResolution, AnUnknownLoadModeFindsNothing) {
  std::string file = "a.b";
  EXPECT_EQ(ResolveModule(file, static_cast<E_AssetLoadMode>(5), kFolders).kind, Kind::None);
  // The dots are converted even when nothing is found, so a caller can't count on its name being
  // unchanged after Kind::None.
  EXPECT_EQ(file, "a/b");
}

}  // namespace
