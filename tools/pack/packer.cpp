/*
 * Packs a source tree into a game package: one zip per bundle, a manifest of the bundles, a
 * version list with sizes and checksums, and plain copies of some folders. pack() first gathers
 * the sources and the assets made from them, then checks the key and configuration, and touches
 * the output folder after that. Zips are read back once written, since the manifest and version
 * list describe their exact bytes. The version file goes last, and prepare_output looks for it to
 * recognise a package. write_key_pair stands apart and makes the keys for signing.
 */
#include "pack/packer.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/base/md5.h"
#include "engine/base/strings.h"
#include "lang/language_table.h"
#include "pack/derived_art.h"
#include "pack/derived_models.h"
#include "pack/digest.h"
#include "pack/script_check.h"
#include "pack/signing.h"
#include "pack/zip_writer.h"

namespace kel::pack {

namespace fs = std::filesystem;

namespace {

std::vector<uint8_t> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw PackError("cannot read '" + path + "'");
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Writes beside the target and then renames, so that a failed write leaves no partial file under
// the final name. The inner block closes the stream, and so flushes it, before the rename.
void write_file(const fs::path& path, const void* data, size_t size) {
  fs::create_directories(path.parent_path());
  const fs::path temp = path.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) throw PackError("cannot write '" + path.string() + "'");
  }
  fs::rename(temp, path);
}

void write_text(const fs::path& path, const std::string& text) { write_file(path, text.data(), text.size()); }

// Copies a folder tree file by file in sorted order (the copy's contents, not its times, matter).
void copy_tree(const fs::path& from, const fs::path& to) {
  // A folder the source lacks is passed over without an error.
  if (!fs::is_directory(from)) return;
  std::vector<fs::path> files;
  for (const auto& e : fs::recursive_directory_iterator(from)) {
    if (e.is_regular_file()) files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    auto bytes = read_file(f.string());
    write_file(to / fs::relative(f, from), bytes.data(), bytes.size());
  }
}

// The output folder is emptied of what a pack writes; anything else in it is refused rather
// than deleted, so a mistyped -o never wipes a user's folder.
void prepare_output(const fs::path& out) {
  // A folder that pack() starts to write must be added here, or files of an earlier package would
  // survive in it.
  static const char* const kOwned[] = {"StreamingAssets", "Resources", "Scenes",
                                       "LuaScripts",      "Assets",    "PackResources"};
  std::error_code ec;
  if (fs::exists(out, ec)) {
    if (!fs::is_directory(out)) throw PackError("output '" + out.string() + "' exists and is not a folder");
    // The version file tells a package from other folders. It is written last, so files left by a
    // run that failed midway are refused like any other non-empty folder.
    bool is_package = fs::exists(out / "StreamingAssets" / "AssetsVersion.json");
    bool empty = fs::is_empty(out);
    if (!is_package && !empty) {
      throw PackError("output '" + out.string() +
                      "' is a non-empty folder that holds no package; choose an empty or new folder");
    }
    for (const char* owned : kOwned) fs::remove_all(out / owned);
  }
  fs::create_directories(out);
}

// The bundle and asset the language database is loaded from, and its place in the
// local-resources layout (PACKAGE/PackResources/RefData/b_language/language.txt).
constexpr const char* kLanguageBundle = "refdata/b_language";
constexpr const char* kLanguageAsset = "language.txt";
constexpr const char* kLanguageDevPath = "PackResources/RefData/b_language/language.txt";

// SOURCE/lang/*.tsv as the language database, added to its bundle; empty when there is none.
std::vector<uint8_t> add_language_database(SourceTree& tree, const fs::path& source) {
  lang::LanguageTable table;
  try {
    table = lang::read_tsv_folder((source / "lang").string());
  } catch (const lang::LangError& e) {
    throw PackError(e.what());
  }
  // An empty result also tells pack() to skip the development copy.
  if (table.languages.empty()) return {};
  SourceBundle& bundle = tree.bundles[kLanguageBundle];
  bundle.name = kLanguageBundle;
  for (const auto& asset : bundle.assets) {
    if (asset.name == kLanguageAsset) {
      throw PackError("'" + asset.source_path + "' and SOURCE/lang/*.tsv both make " + kLanguageBundle + "/" +
                      kLanguageAsset + "; keep one");
    }
  }
  SourceAsset asset;
  asset.name = kLanguageAsset;
  asset.bytes = lang::build_database(table);
  // Copied, not moved, because its bytes are returned below.
  bundle.assets.push_back(asset);
  std::sort(bundle.assets.begin(), bundle.assets.end(),
            [](const SourceAsset& a, const SourceAsset& b) { return a.name < b.name; });
  return asset.bytes;
}

constexpr const char* kGameConfig = "Resources/GameConfig.json";
constexpr const char* kContentKeyField = "m_ContentPublicKey";

// The source's configuration, when it has one, for naming the content key in it.
std::optional<nlohmann::ordered_json> read_game_config(const fs::path& source) {
  const fs::path path = source / kGameConfig;
  if (!fs::is_regular_file(path)) return std::nullopt;
  const auto bytes = read_file(path.string());
  nlohmann::ordered_json config;
  try {
    // With exceptions switched off, bad JSON parses to a discarded value, which is no object, so
    // the check below covers bad syntax and a wrong top-level type alike.
    config = nlohmann::ordered_json::parse(bytes.begin(), bytes.end(), nullptr, false);
  } catch (const nlohmann::json::exception&) {
    config = nlohmann::ordered_json::value_t::discarded;
  }
  if (!config.is_object())
    throw PackError(std::string("'") + kGameConfig + "' is no JSON object: cannot name the content key in it");
  return config;
}

// A signed package trusts the key it is signed with: its configuration names the public half.
// A source that names another key is refused, since its game would refuse its own content.
std::optional<std::string> signed_game_config(const fs::path& source, const std::string& public_hex) {
  auto config = read_game_config(source);
  if (!config) return std::nullopt;
  auto named = config->find(kContentKeyField);
  // A missing field or an empty string is filled in. A string that matches the key apart from case
  // and outer spaces is accepted and rewritten; another string, or a value such as 5, is refused.
  if (named != config->end() && !(named->is_string() && named->get<std::string>().empty())) {
    if (!named->is_string() || !engine::ascii_iequals(engine::trim(named->get<std::string>()), public_hex))
      throw PackError(std::string("'") + kGameConfig + "' names another content key in " + kContentKeyField +
                      " than the signing key's " + public_hex + ": remove it, or sign with its key");
  }
  (*config)[kContentKeyField] = public_hex;
  return config->dump(2) + "\n";
}

}  // namespace

PackResult pack(const PackOptions& options) {
  SourceTree tree = read_source_tree(options.source);
  add_art_motions(tree, options.source);
  add_baked_models(tree, options.source);
  if (options.check_scripts) check_script_syntax(tree);
  const std::vector<uint8_t> language = add_language_database(tree, options.source);
  std::optional<std::string> secret;
  if (options.secret_key_file) {
    std::ifstream in(*options.secret_key_file);
    if (!in) throw PackError("cannot read the signing key '" + *options.secret_key_file + "'");
    secret = std::string(std::istreambuf_iterator<char>(in), {});
    if (!from_hex(*secret, 64)) {
      throw PackError("'" + *options.secret_key_file +
                      "' is not a secret key (make one with 'kel pack --keygen FILE')");
    }
  }
  // Stays empty for an unsigned pack or a source without a configuration; the copied Resources are
  // then left as they are.
  const std::optional<std::string> config_text =
      secret ? signed_game_config(options.source, public_key_of(*secret)) : std::nullopt;
  const fs::path out(options.output);
  const fs::path streaming = out / "StreamingAssets";
  // From here on the old package is gone, so the checks of sources, key and configuration above
  // have to come first.
  prepare_output(out);

  PackResult result;
  nlohmann::ordered_json manifest_bundles = nlohmann::ordered_json::array();
  nlohmann::ordered_json version = nlohmann::ordered_json::array();
  auto add_version = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
    nlohmann::ordered_json e;
    e["relativePath"] = name;
    e["extension"] = "";
    // Size and CRC are stored as decimal text, so 1200 bytes give the string "1200".
    e["size"] = std::to_string(bytes.size());
    e["crc"] = std::to_string(crc32_of(bytes));
    e["md5"] = engine::md5_hex(bytes);
    version.push_back(std::move(e));
  };

  const int count = static_cast<int>(tree.bundles.size());
  int index = 0;
  // Holds each zip's bytes so that the version list can start with the manifest, which cannot be
  // finished before the last bundle is done.
  std::vector<std::pair<std::string, std::vector<uint8_t>>> written;
  for (const auto& [name, bundle] : tree.bundles) {
    if (options.progress) options.progress(++index, count, name);
    Entries entries;
    for (const auto& asset : bundle.assets) {
      // An empty source path marks an asset made in memory, whose bytes are already here.
      entries.emplace(asset.name, asset.source_path.empty() ? asset.bytes : read_file(asset.source_path));
    }
    const fs::path file = streaming / name;
    fs::create_directories(file.parent_path());
    write_zip(file.string(), entries);
    auto bytes = read_file(file.string());
    nlohmann::ordered_json info;
    info["name"] = name;
    info["hash"] = engine::md5_hex(bytes);
    info["dependencies"] = bundle.all_dependencies;
    manifest_bundles.push_back(std::move(info));
    written.emplace_back(name, std::move(bytes));
    ++result.bundles;
    result.assets += static_cast<int>(bundle.assets.size());
  }

  nlohmann::ordered_json manifest;
  manifest["bundles"] = std::move(manifest_bundles);
  const std::string manifest_text = manifest.dump(2) + "\n";
  Entries manifest_entries;
  // The manifest travels as a zip with a single entry, in a file named android next to the
  // bundles.
  manifest_entries.emplace("AssetBundleManifest", std::vector<uint8_t>(manifest_text.begin(), manifest_text.end()));
  write_zip((streaming / "android").string(), manifest_entries);

  add_version("android", read_file((streaming / "android").string()));
  for (const auto& [name, bytes] : written) add_version(name, bytes);

  copy_tree(fs::path(options.source) / "Resources", out / "Resources");
  // Has to follow the copy of Resources, which would otherwise put the source's configuration back
  // over this one.
  if (config_text) write_text(out / kGameConfig, *config_text);
  copy_tree(fs::path(options.source) / "Scenes", out / "Scenes");
  copy_tree(fs::path(options.source) / "LuaScripts", out / "LuaScripts");
  // Development runs read the entry scripts from plain files beside the bundles' sources.
  for (const auto& [name, bundle] : tree.bundles) {
    // A bundle made purely of derived assets has no source folder, and so nothing to copy.
    if (bundle.source_dir.empty()) continue;
    for (const auto& asset : bundle.assets) {
      if (!asset.name.ends_with(".lua.txt")) continue;
      // SOURCE/bundles/x/main.lua.txt goes to Assets/PackResources/x/main.lua.txt in the output.
      auto rel = fs::relative(asset.source_path, fs::path(options.source) / "bundles");
      auto bytes = read_file(asset.source_path);
      write_file(out / "Assets" / "PackResources" / rel, bytes.data(), bytes.size());
    }
  }

  if (!language.empty()) write_file(out / kLanguageDevPath, language.data(), language.size());

  // Kept as one string because the signature covers these exact bytes; a second dump with other
  // spacing would not match it.
  const std::string version_text = version.dump();
  if (secret) {
    const std::string sig =
        sign_hex({reinterpret_cast<const uint8_t*>(version_text.data()), version_text.size()}, *secret);
    write_text(streaming / "AssetsVersion.json.sig", sig);
    result.signed_version = true;
  }
  // Written last: its presence marks a complete package.
  write_text(streaming / "AssetsVersion.json", version_text);
  return result;
}

void write_key_pair(const std::string& key_file) {
  const fs::path secret(key_file);
  const fs::path pub(key_file + ".pub");
  // Either half existing stops the call, so an old key is not paired with a new one.
  if (fs::exists(secret) || fs::exists(pub)) {
    throw PackError("'" + key_file + "' or '" + key_file + ".pub' exists already; refusing to overwrite a key");
  }
  KeyPair pair = generate_key_pair();
  // A bare file name has an empty parent path, which is no folder to create.
  if (!secret.parent_path().empty()) fs::create_directories(secret.parent_path());
  {
    // The secret key is readable by its owner only, from the moment it exists.
    int fd = ::open(secret.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    // O_EXCL also makes the open fail when the file appeared after the check above.
    if (fd < 0) throw PackError("cannot create '" + key_file + "'");
    const std::string text = pair.secret_hex + "\n";
    // A short write counts as a failure, since part of a key is useless.
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // close comes first in the test so that it runs even when the write failed.
    ok = ::close(fd) == 0 && ok;
    if (!ok) throw PackError("cannot write '" + key_file + "'");
  }
  std::ofstream out(pub, std::ios::trunc);
  out << pair.public_hex << "\n";
  if (!out) throw PackError("cannot write '" + pub.string() + "'");
}

}  // namespace kel::pack
