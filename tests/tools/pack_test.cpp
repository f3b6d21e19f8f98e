// kel pack: the package it writes from a source tree, byte for byte reproducible, and its errors.
#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/base/md5.h"
#include "engine/content/asset_types.h"
#include "pack/digest.h"
#include "pack/packer.h"
#include "pack/signing.h"

namespace fs = std::filesystem;
using namespace kel::pack;

namespace {

// The tests only read this source tree: each pack of it writes into a TempDir of its own, so one
// tree can serve them all in any order.
const std::string kGame = std::string(KEL_TEST_FIXTURES) + "/pack/game";

// A fresh folder that lives as long as its variable. The process id keeps parallel test processes
// apart, and the counter keeps apart several folders of one process, as in `TempDir a, b`. Hold it
// as a local and do not copy it, since the destructor of a copy would remove the folder under the
// original.
struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("kel-pack-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
    // Process ids come round again, so a run that died before its destructors may have left a
    // folder of this name behind. Its files would otherwise mix with the new output.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  static int& counter() {
    static int n = 0;
    return n;
  }
};

// A file that cannot be opened gives an empty vector and no error, so a missing file shows up only
// through the comparison made with the result.
std::vector<uint8_t> read_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string read_text(const fs::path& p) {
  auto b = read_bytes(p);
  return std::string(b.begin(), b.end());
}

// Reads a whole archive into memory, keyed by entry name, so a test can look entries up without
// knowing their order. An archive that does not open records a test failure and gives an empty
// map; the calling test runs on, and its lookups then fail as well.
std::map<std::string, std::string> zip_entries(const fs::path& p) {
  int err = 0;
  zip_t* z = zip_open(p.c_str(), ZIP_RDONLY, &err);
  EXPECT_NE(z, nullptr) << p;
  std::map<std::string, std::string> out;
  if (!z) return out;
  for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(z, i, 0, &st);
    // The size is the uncompressed one, and zip_fread unpacks as it reads, so the buffer is
    // exactly as long as the entry's content.
    std::string data(st.size, '\0');
    zip_file_t* f = zip_fopen_index(z, i, 0);
    zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    out[st.name] = data;
  }
  zip_close(z);
  return out;
}

void write(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  // The stream is a temporary: it is flushed and closed at the end of this statement, so a pack
  // called next sees the complete file.
  std::ofstream(p) << text;
}

TEST(Pack, WritesBundlesManifestAndVersionFile) {
  TempDir out;
  auto result = pack({kGame, out.path.string(), std::nullopt, {}});
  EXPECT_EQ(result.bundles, 5);  // entrance/assets, luascript/b_lua, ui/b_common, ui/b_fonts, ui/b_panels
  const fs::path sa = out.path / "StreamingAssets";

  auto entrance = zip_entries(sa / "entrance" / "assets");
  EXPECT_EQ(entrance.size(), 2u);
  EXPECT_EQ(entrance["k4_entrance_entrance.lua.txt"], "print(\"entrance\")\n");
  auto lua = zip_entries(sa / "luascript" / "b_lua");
  EXPECT_TRUE(lua.count("global_reload.lua.txt"));
  EXPECT_TRUE(lua.count("panels_LoginPanel.lua.txt"));

  // The manifest is itself an entry of an archive, the one named "android", beside the bundles it
  // describes.
  auto manifest = nlohmann::json::parse(zip_entries(sa / "android")["AssetBundleManifest"]);
  // Indexed by name, so the checks below do not depend on the order of the bundles in the
  // manifest. A name that is missing gives a null value, which equals none of the expected ones.
  std::map<std::string, nlohmann::json> by_name;
  for (const auto& b : manifest["bundles"]) by_name[b["name"]] = b;
  // Dependencies are transitive, nearest first; names are lower case.
  EXPECT_EQ(by_name["ui/b_panels"]["dependencies"], nlohmann::json({"ui/b_common", "ui/b_fonts"}));
  EXPECT_EQ(by_name["ui/b_fonts"]["dependencies"], nlohmann::json::array());
  // The hash covers the finished archive as it lies on disk, not the files that went into it.
  EXPECT_EQ(by_name["ui/b_panels"]["hash"], engine::md5_hex(read_bytes(sa / "ui" / "b_panels")));

  auto version = nlohmann::json::parse(read_text(sa / "AssetsVersion.json"));
  // The five bundles and the "android" archive.
  ASSERT_EQ(version.size(), 6u);
  for (const auto& e : version) {
    const auto bytes = read_bytes(sa / e["relativePath"].get<std::string>());
    // Size and crc are decimal strings in the file; a JSON number of the same value would not
    // compare equal.
    EXPECT_EQ(e["size"], std::to_string(bytes.size()));
    EXPECT_EQ(e["crc"], std::to_string(crc32_of(bytes)));
    EXPECT_EQ(e["md5"], engine::md5_hex(bytes));
    EXPECT_EQ(e.begin().key(), "crc");  // parsed back sorted; the file itself keeps relativePath first
  }
  // Compared as raw text, because the order of the fields is lost once nlohmann::json has parsed
  // them.
  EXPECT_TRUE(read_text(sa / "AssetsVersion.json").starts_with("[{\"relativePath\":\"android\",\"extension\":\"\""));

  EXPECT_EQ(read_text(out.path / "Resources" / "GameConfig.json"), "{\"m_AssetLoadMode\": 1}\n");
  EXPECT_TRUE(fs::exists(out.path / "Scenes" / "Entrance.scene"));
  EXPECT_TRUE(fs::exists(out.path / "LuaScripts" / "panels" / "LoginPanel.lua"));
  EXPECT_TRUE(
      fs::exists(out.path / "Assets" / "PackResources" / "Entrance" / "assets" / "k4_entrance_entrance.lua.txt"));
}

// The two output folders have different paths, so an output path or a packing time that found its
// way into a file would show up as a difference.
TEST(Pack, SameSourceGivesTheSameBytes) {
  TempDir a, b;
  pack({kGame, a.path.string(), std::nullopt, {}});
  pack({kGame, b.path.string(), std::nullopt, {}});
  // Packing again into an earlier package gives the same bytes too.
  pack({kGame, a.path.string(), std::nullopt, {}});
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(a.path)) {
    if (!e.is_regular_file()) continue;
    ++files;
    // The same relative path is looked up in the other package; if it is absent there, the read
    // gives no bytes and any file with content differs.
    EXPECT_EQ(read_bytes(e.path()), read_bytes(b.path / fs::relative(e.path(), a.path))) << e.path();
  }
  // Guards the loop above: over an empty package it would compare nothing and still pass.
  EXPECT_GT(files, 10);
}

// Covers both halves of signing: the key files on disk, with the public key in a ".pub" file
// beside the private one, and the detached signature in a ".sig" file beside the version file.
TEST(Pack, SignsTheVersionFileWithTheGivenKey) {
  TempDir out, keys;
  const std::string key = (keys.path / "content.key").string();
  write_key_pair(key);
  EXPECT_THROW(write_key_pair(key), PackError);  // never overwrites a key
  EXPECT_EQ(fs::status(key).permissions() & fs::perms::group_read, fs::perms::none);
  auto result = pack({kGame, out.path.string(), key, {}});
  EXPECT_TRUE(result.signed_version);
  const auto version = read_bytes(out.path / "StreamingAssets" / "AssetsVersion.json");
  const std::string sig = read_text(out.path / "StreamingAssets" / "AssetsVersion.json.sig");
  const std::string pub = read_text(key + ".pub");
  EXPECT_TRUE(verify_hex(version, sig, pub));
  auto tampered = version;
  // One bit is enough. The file begins with [{"relativePath", so byte 5 is the 'l', which becomes
  // 'm'.
  tampered[5] ^= 1;
  EXPECT_FALSE(verify_hex(tampered, sig, pub));
  // The right bytes and signature must still fail under the public key of an unrelated pair.
  EXPECT_FALSE(verify_hex(version, sig, generate_key_pair().public_hex));
}

// When signing, the pack writes its public key into the packed configuration. A source that names
// no key or the same key is accepted; one that names a different key, or is no JSON object, is
// refused.
TEST(Pack, ASignedPackageNamesItsKeyInTheConfiguration) {
  TempDir keys;
  const std::string key = (keys.path / "content.key").string();
  write_key_pair(key);
  std::string pub = read_text(key + ".pub");
  // Cuts the trailing line ends, so the key can be placed inside JSON text and compared: for
  // "ab\n" the last other character is at 1, and the erase starts at 2.
  pub.erase(pub.find_last_not_of('\n') + 1);
  struct Case {
    const char* name;
    std::optional<std::string> config;  // Resources/GameConfig.json of the source; none: no file
    const char* error;                  // empty: packs
  };
  const std::string upper = [&] {
    std::string u = pub;
    // std::toupper is undefined for negative values, hence the step through unsigned char.
    for (char& ch : u) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return u;
  }();
  const Case cases[] = {
      {"no key named", R"({"m_GameId": "g", "m_CDNUrl": "http://127.0.0.1/"})", ""},
      {"an empty key", R"({"m_GameId": "g", "m_ContentPublicKey": ""})", ""},
      {"the same key, in capitals", R"({"m_GameId": "g", "m_ContentPublicKey": ")" + upper + R"("})", ""},
      {"another key", R"({"m_GameId": "g", "m_ContentPublicKey": ")" + generate_key_pair().public_hex + R"("})",
       "names another content key in m_ContentPublicKey"},
      {"a key that is no text", R"({"m_GameId": "g", "m_ContentPublicKey": 7})", "names another content key"},
      {"a configuration that is no object", "[1]", "is no JSON object"},
      {"a configuration that is no JSON", "{\"m_GameId\": 1e400}", "is no JSON object"},
      {"no configuration", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir src, out;
    // One small bundle, because a source without bundles/ is refused before the configuration
    // could matter.
    write(src.path / "bundles/ui/a/x.txt", "x");
    if (c.config) write(src.path / "Resources/GameConfig.json", *c.config);
    try {
      const auto result = pack({src.path.string(), out.path.string(), key, {}});
      // Reached only when the pack succeeded, so a case that expects an error fails here.
      EXPECT_STREQ(c.error, "") << "packed";
      EXPECT_TRUE(result.signed_version);
      if (!c.config) {
        EXPECT_FALSE(fs::exists(out.path / "Resources/GameConfig.json"));
        continue;
      }
      const auto config = nlohmann::ordered_json::parse(read_text(out.path / "Resources/GameConfig.json"));
      // The key is written in the form of the key file, also where the source spelled it in
      // capitals.
      EXPECT_EQ(config.at("m_ContentPublicKey"), pub);
      // This needs ordered_json: the plain type sorts its keys and would put m_ContentPublicKey
      // before m_GameId whatever the file says.
      EXPECT_EQ(config.begin().key(), "m_GameId");  // the source's fields first, in their order
    } catch (const PackError& e) {
      EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
      // The search above finds an empty text in any message, so this line is the one that fails a
      // case that should have packed.
      EXPECT_NE(std::string(c.error), "") << e.what();
      EXPECT_FALSE(fs::exists(out.path / "StreamingAssets" / "AssetsVersion.json"));
    }
  }
  // Unsigned, the configuration is copied as it is.
  TempDir src, out;
  write(src.path / "bundles/ui/a/x.txt", "x");
  write(src.path / "Resources/GameConfig.json", R"({"m_ContentPublicKey": "ab"})");
  pack({src.path.string(), out.path.string(), std::nullopt, {}});
  EXPECT_EQ(read_text(out.path / "Resources/GameConfig.json"), R"({"m_ContentPublicKey": "ab"})");
}

TEST(Pack, RefusesBadSourcesWithAClearError) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    const char* message;
  };
  const Case cases[] = {
      {"unknown asset type", {{"bundles/ui/a/x.exe", "x"}}, "unknown asset type '.exe'"},
      {"cycle",
       {{"bundles/a/x.txt", "x"},
        {"bundles/a/bundle.json", R"({"dependencies":["b"]})"},
        {"bundles/b/x.txt", "x"},
        {"bundles/b/bundle.json", R"({"dependencies":["a"]})"}},
       "dependency cycle: a -> b -> a"},
      {"unknown dependency",
       {{"bundles/a/x.txt", "x"}, {"bundles/a/bundle.json", R"({"dependencies":["zz"]})"}},
       "depends on 'zz'"},
      {"bad bundle.json", {{"bundles/a/x.txt", "x"}, {"bundles/a/bundle.json", "{"}}, "not valid JSON"},
      {"same name in two cases",
       {{"bundles/UI/x.txt", "x"}, {"bundles/ui/y.txt", "y"}},
       "already makes the bundle 'ui'"},
      {"bundle that is also a folder",
       {{"bundles/ui/x.txt", "x"}, {"bundles/ui/sub/y.txt", "y"}},
       "both a file and the folder"},
      {"nothing to pack", {{"Resources/GameConfig.json", "{}"}}, "has no bundles/"},
      {"two modules, one asset", {{"LuaScripts/a_b.lua", ""}, {"LuaScripts/a/b.lua", ""}}, "collides"},
      // Every script is compiled: a syntax error names its file and line.
      {"a module that does not compile",
       {{"LuaScripts/ok.lua", "return 1"}, {"LuaScripts/panels/Bad.lua", "function Init()\n  x = = 1\nend\n"}},
       "LuaScripts/panels/Bad.lua:2: unexpected symbol near '='"},
      {"an entry script that does not compile",
       {{"bundles/Entrance/assets/k4_entrance_entrance.lua.txt", "local = 1"}},
       "bundles/Entrance/assets/k4_entrance_entrance.lua.txt:1: <name> expected near '='"},
  };
  for (const auto& c : cases) {
    TempDir src, out;
    for (const auto& [path, text] : c.files) write(src.path / path, text);
    try {
      pack({src.path.string(), out.path.string(), std::nullopt, {}});
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << c.name << ": packed";
    } catch (const PackError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
    }
    // A refused source must not leave a version file, which would make the folder look like a
    // finished package.
    EXPECT_FALSE(fs::exists(out.path / "StreamingAssets" / "AssetsVersion.json")) << c.name;
  }
  EXPECT_THROW(pack({"/no/such/source", "/tmp/x", std::nullopt, {}}), PackError);
}

// Packing into an earlier package is allowed, as the test for equal bytes does, but a folder with
// foreign files must be refused before anything in it is touched.
TEST(Pack, NeverClearsAFolderThatIsNoPackage) {
  TempDir out;
  write(out.path / "notes.txt", "mine");
  EXPECT_THROW(pack({kGame, out.path.string(), std::nullopt, {}}), PackError);
  EXPECT_EQ(read_text(out.path / "notes.txt"), "mine");
}

// The cases fit one rule: take the base name out of the path, turn slashes into underscores, then
// append the base name and ".lua.txt". So "a/b/c" gives "a_b_" and then "c", while "login/login"
// loses both parts, keeps only "_" and ends as "_login.lua.txt".
TEST(Pack, ModuleAssetNamesFollowTheModuleResolution) {
  const std::pair<const char*, const char*> cases[] = {
      {"panels/LoginPanel", "panels_LoginPanel.lua.txt"},
      {"global/reload", "global_reload.lua.txt"},
      {"AppMain", "AppMain.lua.txt"},
      {"entrance/AppMain", "entrance_AppMain.lua.txt"},
      {"a/b/c", "a_b_c.lua.txt"},
      {"login/login", "_login.lua.txt"},  // the base name is removed wherever it occurs
  };
  for (const auto& [module, asset] : cases) EXPECT_EQ(module_asset_name(module), asset) << module;
}

TEST(Pack, AcceptsExactlyTheAssetTypesTheEngineLoads) {
  // Walks the engine's own table, so a type added there but not known to the packer fails here
  // without a change to this test.
  for (const auto& e : engine::asset_type_table()) {
    const std::string ext(e.extension);
    EXPECT_TRUE(is_known_asset("x" + ext)) << ext;
    std::string upper = "X" + ext;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    EXPECT_TRUE(is_known_asset(upper)) << upper;
    EXPECT_FALSE(is_known_asset(ext)) << ext;  // a bare extension names no asset
    EXPECT_NE(known_extensions().find(ext), std::string::npos) << ext;
  }
  EXPECT_FALSE(is_known_asset("AssetBundleManifest"));  // only the pack writes the manifest
  EXPECT_FALSE(is_known_asset("notes.md"));
}

}  // namespace
