// The bundle loader on packed bundles: dependencies from the manifest loaded first and released
// on disposal, the dependency table, names in mixed case, bad bundle files, background loads.
#include "assets/k4_asset_bundle_loader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "pack/zip_writer.h"
#include "support/loader_fixture.h"
#include "update/assets_version_manager.h"

namespace {

using K4Engine::K4AssetBundleLoader;
using K4Engine::K4Loader;
using Mode = K4Loader::E_LoadMode;

// Loads small packed bundles through K4AssetBundleLoader and checks references, callbacks, log
// lines and which bundles stay open. SetUp declares the bundles and their dependencies,
// read_manifest fills the loader's static table from the packed manifest, and Load then takes a
// reference on a loader for each dependency the table names. A test that expects dependencies must
// therefore call read_manifest before its first Load. Background loads advance only as the test
// runs frames, and unused loaders stay cached until a collection.
class BundleLoaderTest : public kel::test::LoaderFixture {
 protected:
  // The base set-up runs before game is touched, and use_package comes once everything is
  // declared. The manifest is deliberately left unread, so that a test can also load with an empty
  // table.
  void SetUp() override {
    LoaderFixture::SetUp();
    // a depends on b and c; panels depends on common, which depends on fonts.
    game.add("a", "a.txt", "a");
    game.add("b", "b.txt", "b");
    game.add("c", "c.txt", "c");
    game.depends("a", {"b", "c"});
    game.add("ui/b_fonts", "font.txt", "f");
    game.add("ui/b_common", "common.txt", "c");
    game.depends("ui/b_common", {"ui/b_fonts"});
    game.add("ui/b_panels", "Panel.prefab", R"({"name": "Panel"})");
    // Only the direct dependency is declared; the manifest built from this is expected to list
    // fonts for panels too.
    game.depends("ui/b_panels", {"ui/b_common"});
    use_package();
  }
  void read_manifest() { K4AssetBundleLoader::PreLoadManifestFiles(std::vector<std::string>{"android"}); }
  // Keeps the order of DepLoaders, so comparisons also check the order in which dependencies are
  // listed.
  std::vector<std::string> dep_urls(const K4AssetBundleLoader& l) {
    std::vector<std::string> out;
    for (const auto& d : l.DepLoaders()) out.push_back(d->URL());
    return out;
  }
};

TEST_F(BundleLoaderTest, DependenciesLoadFirstWithOneReferenceEachAndAreReleasedOnDisposal) {
  read_manifest();
  auto a = K4AssetBundleLoader::Load("a");
  ASSERT_TRUE(a);
  EXPECT_TRUE(a->IsDone());  // Sync, and so are its dependencies: done before Load returns
  ASSERT_TRUE(a->ab());
  EXPECT_TRUE(a->ab()->Contains("a.txt"));
  EXPECT_EQ(dep_urls(*a), (std::vector<std::string>{"b", "c"}));
  // Loading a cached address returns the same loader with one more reference, so b goes from 1 to
  // 2 here and back to 1 after the Release below.
  auto b = K4AssetBundleLoader::Load("b");
  auto c = K4AssetBundleLoader::Load("c");
  EXPECT_EQ(b, a->DepLoaders()[0]);
  EXPECT_EQ(b->RefCount(), 2);  // a's reference and ours
  b->Release();
  c->Release();
  EXPECT_EQ(c->RefCount(), 1);
  EXPECT_TRUE(b->ab()->isLoaded());

  // Held separately because the loader drops its bundle on disposal, and the test still has to ask
  // the bundle whether it was unloaded.
  auto bundle_a = a->ab();
  a->ForceDispose();
  EXPECT_FALSE(bundle_a->isLoaded());  // unloaded with its objects
  EXPECT_FALSE(a->ab());
  EXPECT_EQ(b->RefCount(), 0);  // released once each
  EXPECT_EQ(c->RefCount(), 0);
  EXPECT_TRUE(b->IsDisposing());
  EXPECT_TRUE(b->ab()->isLoaded());  // until the collection
  auto bundle_b = b->ab();
  // Collects loaders without references at once instead of waiting for the interval. b and c go
  // here; a has already left the cache through ForceDispose.
  K4Loader::ForceDisposeUnused();
  EXPECT_FALSE(bundle_b->isLoaded());
  EXPECT_EQ(K4Loader::CachedCount(), 0u);
  EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(BundleLoaderTest, SharedDependenciesAreCountedOncePerDependent) {
  read_manifest();
  auto panels = K4AssetBundleLoader::Load("ui/b_panels");
  // The manifest lists every dependency, so fonts is panels' and common's.
  EXPECT_EQ(dep_urls(*panels), (std::vector<std::string>{"ui/b_common", "ui/b_fonts"}));
  // fonts has one reference from panels and one from common, while common has only the one from
  // panels.
  EXPECT_EQ(panels->DepLoaders()[1]->RefCount(), 2);
  EXPECT_EQ(panels->DepLoaders()[0]->RefCount(), 1);
  // panels, common and fonts are each open once, although fonts is needed twice.
  EXPECT_EQ(engine::AssetBundle::GetAllLoadedAssetBundles().size(), 3u);
}

TEST_F(BundleLoaderTest, WithoutTheTableABundleLoadsAlone) {
  auto a = K4AssetBundleLoader::Load("a");
  EXPECT_TRUE(a->IsDone());
  EXPECT_TRUE(a->ab());
  EXPECT_TRUE(a->DepLoaders().empty());
  EXPECT_EQ(K4Loader::CachedCount(), 1u);
}

TEST_F(BundleLoaderTest, MixedCaseNamesLoadTheLowerCaseBundle) {
  read_manifest();
  auto mixed = K4AssetBundleLoader::Load("UI/B_Common");
  ASSERT_TRUE(mixed->ab());
  EXPECT_TRUE(mixed->ab()->Contains("common.txt"));
  EXPECT_EQ(mixed->URL(), "UI/B_Common");                                 // the cache keeps the address as given
  EXPECT_EQ(dep_urls(*mixed), (std::vector<std::string>{"ui/b_fonts"}));  // the table is read in lower case
  // Because the cache goes by the address as given, the lower-case spelling gets a loader of its
  // own.
  EXPECT_NE(K4AssetBundleLoader::Load("ui/b_common"), mixed);
}

TEST_F(BundleLoaderTest, PreLoadManifestFilesReadsItsFilesOnce) {
  // Neither no list nor an empty list may count as a loaded manifest, or the real read below would
  // be skipped.
  K4AssetBundleLoader::PreLoadManifestFiles(std::nullopt);
  K4AssetBundleLoader::PreLoadManifestFiles(std::vector<std::string>{});
  EXPECT_FALSE(K4AssetBundleLoader::HasLoadedManifestFile());
  read_manifest();
  read_manifest();
  EXPECT_EQ(log.count("LoadManifestFile: " + game.streaming("android")), 1);
  EXPECT_TRUE(K4AssetBundleLoader::HasLoadedManifestFile());
  const auto& dict = K4AssetBundleLoader::AssetBundleInfoDict();
  ASSERT_TRUE(dict.count("ui/b_panels"));
  EXPECT_EQ(dict.at("ui/b_panels").dependentBundles, (std::vector<std::string>{"ui/b_common", "ui/b_fonts"}));
  EXPECT_TRUE(dict.at("ui/b_panels").hash.isValid());
  // The manifest bundle is closed again once read.
  EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
  // Clears the table and also the mark that it was read, so the next call reads the file again and
  // the log count goes from 1 to 2.
  K4AssetBundleLoader::UnLoadManifestFile();
  EXPECT_TRUE(K4AssetBundleLoader::AssetBundleInfoDict().empty());
  read_manifest();
  EXPECT_EQ(log.count("LoadManifestFile: "), 2);
}

TEST_F(BundleLoaderTest, AnUnreadableManifestLeavesTheTableAsItWas) {
  read_manifest();
  const size_t known = K4AssetBundleLoader::AssetBundleInfoDict().size();
  // This archive has the right entry with contents that do not parse, the next one is valid but
  // lacks the entry, and the "missing" case has no file at all.
  kel::pack::write_zip(game.streaming("broken"), {{"AssetBundleManifest", {'{'}}});
  kel::pack::write_zip(game.streaming("other"), {{"readme.txt", {'x'}}});
  struct Case {
    const char* file;
    const char* error;
  };
  const Case cases[] = {{"missing", "AssetBundleManifest的包文件为空或者加载出错."},
                        {"broken", "AssetBundleManifest文件为空或者加载出错."},
                        {"other", "AssetBundleManifest文件为空或者加载出错."}};
  for (const auto& c : cases) {
    // Without this the preload would be skipped as already done. The good file is then read first
    // in the list, so the table is full when the bad one fails and must still have its known size
    // afterwards.
    K4AssetBundleLoader::UnLoadManifestFile();
    log.clear();
    K4AssetBundleLoader::PreLoadManifestFiles(std::vector<std::string>{"android", c.file});
    EXPECT_TRUE(log.contains(c.error)) << c.file << ": " << log.text();
    EXPECT_TRUE(K4AssetBundleLoader::HasLoadedManifestFile()) << c.file;
    EXPECT_EQ(K4AssetBundleLoader::AssetBundleInfoDict().size(), known) << c.file;
  }
  EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(BundleLoaderTest, BadBundleFilesCompleteEmptyWithTheErrorLine) {
  const std::string good = game.streaming("a");
  // Truncated and foreign files in place of real bundles.
  std::string bytes;
  {
    std::ifstream in(good, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // A zip keeps its central directory at the end, so the first half of the file has lost it.
  std::ofstream(game.streaming("b"), std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
  std::ofstream(game.streaming("c"), std::ios::binary | std::ios::trunc) << "not a zip at all";
  for (Mode mode : {Mode::Sync, Mode::Async}) {
    for (const char* name : {"nothing", "b", "c"}) {
      // A failed loader stays cached under its address; without clearing, the Async pass would be
      // handed the finished loader of the Sync pass.
      K4Loader::ClearAll();
      log.clear();
      // Collects every call instead of setting a flag, so a callback that runs twice or not at all
      // fails the comparison.
      std::vector<std::pair<bool, bool>> calls;  // (isOk, has a bundle)
      auto l = K4AssetBundleLoader::Load(
          name, [&](bool ok, const std::shared_ptr<engine::AssetBundle>& ab) { calls.emplace_back(ok, ab != nullptr); },
          mode);
      frames_until([&] { return l->IsDone(); });
      ASSERT_TRUE(l->IsDone()) << name;
      EXPECT_EQ(calls, (std::vector<std::pair<bool, bool>>{{false, false}})) << name;
      EXPECT_FALSE(l->Result());
      EXPECT_TRUE(log.contains("AssetBundle: " + game.streaming(name) + " 加载失败.")) << name << ": " << log.text();
    }
  }
}

TEST_F(BundleLoaderTest, NamesThatLeaveTheBundleFolderAreRefused) {
  // The last name goes down one folder and up two, ending one level above the bundle folder
  // although it does not start with a parent step.
  for (const char* name : {"../a", "/etc/passwd", "ui/../../x"}) {
    log.clear();
    // Starts as true, so the check below also fails if the callback does not run.
    bool ok = true;
    auto l = K4AssetBundleLoader::Load(name, [&](bool isOk, const auto&) { ok = isOk; });
    EXPECT_TRUE(l->IsDone()) << name;
    EXPECT_FALSE(ok) << name;
    EXPECT_TRUE(log.contains("is not a plain relative path")) << name;
    EXPECT_TRUE(log.contains("加载失败")) << name;
  }
}

TEST_F(BundleLoaderTest, BackgroundLoadsWaitForTheirDependenciesAndCompleteInALaterFrame) {
  read_manifest();
  bool called = false;
  auto a = K4AssetBundleLoader::Load(
      "a", [&](bool ok, const auto& ab) { called = ok && ab; }, Mode::Async);
  EXPECT_FALSE(a->IsDone());
  EXPECT_EQ(dep_urls(*a), (std::vector<std::string>{"b", "c"}));
  // The dependencies' files load in the first frame; a's own file once they are done.
  EXPECT_EQ(frames_until([&] { return a->DepLoaders()[0]->IsDone(); }), 2);
  EXPECT_FALSE(a->IsDone());
  // a may start on its own file only now, so it needs further frames after its dependencies.
  frames_until([&] { return a->IsDone(); });
  EXPECT_TRUE(called);
  EXPECT_TRUE(a->ab()->Contains("a.txt"));
  // A Sync request now gets the loader that is done; one made while it loaded would wait.
  EXPECT_EQ(K4AssetBundleLoader::Load("a", {}, Mode::Sync), a);
}

TEST_F(BundleLoaderTest, ACycleInTheManifestIsCutNotFollowed) {
  // A hand-made manifest in which a and b depend on each other.
  const std::string manifest = R"({"bundles": [{"name": "a", "dependencies": ["b"]},
                                              {"name": "b", "dependencies": ["A"]}]})";
  // Replaces the manifest that SetUp packed, so it has to be written before read_manifest.
  kel::pack::write_zip(game.streaming("android"), {{"AssetBundleManifest", {manifest.begin(), manifest.end()}}});
  read_manifest();
  auto a = K4AssetBundleLoader::Load("a");
  EXPECT_TRUE(a->IsDone());
  ASSERT_EQ(a->DepLoaders().size(), 1u);
  // The chain runs from a to b and back to A, which matches a despite its case. The link is
  // dropped at b, which loads without dependencies; a keeps its own link to b.
  EXPECT_TRUE(a->DepLoaders()[0]->DepLoaders().empty());
  EXPECT_TRUE(a->DepLoaders()[0]->ab());
  EXPECT_TRUE(log.contains("b depends on A, which depends on it again"));
}

TEST_F(BundleLoaderTest, AnUpdatedBundleLoadsFromThePersistentDataFolder) {
  // The version table says "a" was updated: it lies in the persistent-data folder.
  kel::test::TempPackage data;
  rt.application().persistentDataPath = data.path();
  // The entry has a different name from the one in the packaged bundle, so the contents show which
  // of the two files was opened.
  kel::pack::write_zip(data.file("a"), {{"updated.txt", {'u'}}});
  K4Engine::AssetVersion entry;
  entry.relativePath = "a";
  entry.localtion = K4Engine::E_StoreLocaltion::External;
  K4Engine::AssetsVersionManager::m_Assets["a"] = entry;
  auto a = K4AssetBundleLoader::Load("a");
  // The version table is static. It is reset before the ASSERT, which leaves the test on failure
  // and would otherwise skip the reset.
  K4Engine::AssetsVersionManager::Reset();
  ASSERT_TRUE(a->ab());
  EXPECT_TRUE(a->ab()->Contains("updated.txt"));
  EXPECT_TRUE(K4AssetBundleLoader::Load("b")->ab()->Contains("b.txt"));  // not listed: the package's
}

// A release while a background load runs ends the loader at the next frame (its callbacks get
// nothing), the collection takes it with its dependencies, and the bundle file, once open, does
// not stay loaded without an owner. Released while its dependencies load, it opens nothing.
TEST_F(BundleLoaderTest, AReleaseDuringABackgroundLoadIsHonoured) {
  for (const char* name : {"b", "a"}) {  // b has no dependencies; a waits for b and c first
    read_manifest();
    int calls = 0;
    bool ok = true;
    auto loader = K4AssetBundleLoader::Load(
        name,
        [&](bool o, const auto&) {
          ++calls;
          ok = o;
        },
        Mode::Async);
    ASSERT_FALSE(loader->IsDone()) << name;
    loader->Release();
    EXPECT_EQ(frames_until([&] { return loader->IsDone(); }), 1) << name;
    EXPECT_EQ(calls, 1) << name;
    EXPECT_FALSE(ok) << name;
    K4Loader::ForceDisposeUnused();
    // The dependencies, released by that disposal, end their own loads in the next frames.
    frames_until([&] { return engine::AssetBundle::PendingRequestCount() == 0; }, 3);
    frame();
    K4Loader::ForceDisposeUnused();
    frame();
    EXPECT_EQ(K4Loader::CachedCount(), 0u) << name;
    for (const auto& left : engine::AssetBundle::GetAllLoadedAssetBundles())
      ADD_FAILURE() << name << ": " << left->name() << " is still loaded";
    EXPECT_FALSE(log.contains("加载失败")) << name << ": a release is no load failure";
  }
}

}  // namespace
