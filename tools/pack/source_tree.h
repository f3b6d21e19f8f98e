// Reads a game's source tree into the bundles the pack tool will write:
//
//   SOURCE/bundles/<path>/<asset files>   one bundle per folder with files, named by its path in
//                                         lower case; an optional bundle.json there declares
//                                         {"dependencies": ["other/bundle", ...]}
//   SOURCE/LuaScripts/**/*.lua            the game's modules, also packed into "luascript/b_lua"
//   SOURCE/Resources, SOURCE/Scenes       copied as they are
//   SOURCE/art/NAME.txt|.xp               built into the motion ascii/b_motions/NAME.bytes (derived_art.h)
//   SOURCE/lang/*.tsv                     the game's texts, built into the language database
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace kel::pack {

struct PackError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct SourceAsset {
  std::string name;            // the asset's name inside its bundle ("LoginPanel.prefab")
  std::string source_path;     // the file it comes from; empty for an asset the pack makes
  std::vector<uint8_t> bytes;  // the made asset's bytes
};

struct SourceBundle {
  std::string name;                           // lower case, "/" between parts
  std::string source_dir;                     // empty for bundles made from LuaScripts
  std::vector<SourceAsset> assets;            // sorted by name
  std::vector<std::string> dependencies;      // as declared, lower case
  std::vector<std::string> all_dependencies;  // transitive, filled by resolve_dependencies
};

struct SourceTree {
  std::string root;
  std::map<std::string, SourceBundle> bundles;  // by name
};

// Whether a file name has an asset type the engine can load (by extension, engine/asset_types.h).
bool is_known_asset(const std::string& file_name);
// The extensions the engine knows, for messages (".lua.txt .txt .json ...").
std::string known_extensions();

// The asset a module of LuaScripts/ becomes in bundle mode: the name with its base name removed
// everywhere, "/" turned into "_", then the base name and ".lua.txt" ("panels/LoginPanel" ->
// "panels_LoginPanel.lua.txt"): the same rule the script host resolves modules by.
std::string module_asset_name(const std::string& module);

// Throws PackError with a message naming the file for a missing source, an unknown asset type,
// an unknown or cyclic dependency, or two bundles whose files would collide.
SourceTree read_source_tree(const std::string& root);

}  // namespace kel::pack
