// `kel pack`: turns a game's source tree into a package directory:
//
//   PACKAGE/StreamingAssets/<bundle>          one zip archive per bundle
//   PACKAGE/StreamingAssets/android           the manifest bundle (asset "AssetBundleManifest")
//   PACKAGE/StreamingAssets/AssetsVersion.json  size, CRC-32 and MD5 of every bundle file
//   PACKAGE/StreamingAssets/AssetsVersion.json.sig  with a signing key
//   PACKAGE/Resources, Scenes, LuaScripts     copied from the source
//   PACKAGE/Assets/PackResources/...          the bundles' .lua.txt files, for development runs
//   PACKAGE/PackResources/RefData/b_language/language.txt  the language database (from SOURCE/lang/*.tsv,
//                                             also the asset refdata/b_language/language.txt), for --dev
//
// The same source gives the same bytes.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "pack/source_tree.h"

namespace kel::pack {

struct PackOptions {
  std::string source;
  std::string output;
  std::optional<std::string> secret_key_file;  // sign the version file with this key
  // Called before each bundle is written (index from 1, count, name); may be empty.
  std::function<void(int, int, const std::string&)> progress;
  // Compile every script and refuse the pack when one does not (script_check.h). Off for a
  // development run from source, where the game shows the error and reloads the fixed script.
  bool check_scripts = true;
};

struct PackResult {
  int bundles = 0;  // not counting the manifest bundle
  int assets = 0;
  bool signed_version = false;
};

// Throws PackError with a message for the user; a failed pack leaves no half-written version file.
PackResult pack(const PackOptions& options);

// Writes KEYFILE (secret key, hex) and KEYFILE.pub (public key, hex); refuses to overwrite.
void write_key_pair(const std::string& key_file);

}  // namespace kel::pack
