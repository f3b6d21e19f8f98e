// The asset loader on packed bundles: addresses split into bundle and asset, Sync loads done at
// once, two assets sharing one bundle loader and the bundle going a collection after both, loads
// released or collected before they finish, assets that are not there.
#include "assets/k4_asset_loader.h"

#include <gtest/gtest.h>

#include "assets/k4_text_asset_loader.h"
#include "support/loader_fixture.h"

namespace {

using K4Engine::K4AssetBundleLoader;
using K4Engine::K4AssetLoader;
using K4Engine::K4Loader;
using K4Engine::K4TextAssetLoader;
using Mode = K4Loader::E_LoadMode;

class AssetLoaderTest : public kel::test::LoaderFixture {
 protected:
  void SetUp() override {
    LoaderFixture::SetUp();
    game.add("Entrance/assets", "InitialPanel.prefab", R"({"name": "InitialPanel"})");
    game.add("Entrance/assets", "k4_entrance_entrance.lua.txt", "print('entrance')");
    game.add("refdata/b_language", "language.txt", "key=value");
    game.add("ui/b_common", "common.txt", "common");
    game.depends("Entrance/assets", {"ui/b_common"});
    use_package();
    K4AssetBundleLoader::PreLoadManifestFiles(std::vector<std::string>{"android"});
  }
  using Calls = std::vector<std::pair<bool, std::string>>;  // (isOk, the object's name)
  K4AssetLoader::OnAssetLoadFinished record(Calls& calls) {
    return [&calls](bool ok, const std::shared_ptr<engine::Object>& o) { calls.emplace_back(ok, o ? o->name() : ""); };
  }
};

TEST_F(AssetLoaderTest, AnAddressNamesABundleAndAnAssetInIt) {
  Calls calls;
  auto l = K4AssetLoader::Load("entrance/assets/InitialPanel.prefab", record(calls));
  EXPECT_TRUE(l->IsDone());
  EXPECT_EQ(calls, (Calls{{true, "InitialPanel"}}));  // the callback ran before Load returned
  EXPECT_TRUE(std::dynamic_pointer_cast<engine::PrefabAsset>(l->Result()));
  EXPECT_FALSE(l->EngineAsset());
  ASSERT_TRUE(l->abLoader());
  EXPECT_EQ(l->abLoader()->URL(), "entrance/assets");
  EXPECT_EQ(l->abLoader()->DepLoaders().size(), 1u);  // the bundle's own dependency, first
  // The bundle part is lower-cased, the asset part kept: the same bundle loader serves both.
  auto mixed = K4AssetLoader::Load("Entrance/Assets/InitialPanel.prefab");
  EXPECT_NE(mixed, l);
  EXPECT_EQ(mixed->abLoader(), l->abLoader());
  EXPECT_EQ(l->abLoader()->RefCount(), 2);
  EXPECT_EQ(mixed->Result(), l->Result());  // one object per asset while its bundle is loaded
}

TEST_F(AssetLoaderTest, ASyncTextAssetIsDoneAtOnce) {
  std::string text;
  auto l = K4TextAssetLoader::Load("refdata/b_language/language.txt",
                                   [&](bool ok, const std::shared_ptr<engine::TextAsset>& t) {
                                     if (ok) text = t->text();
                                   });
  EXPECT_TRUE(l->IsDone());
  EXPECT_EQ(text, "key=value");
  ASSERT_TRUE(l->textAsset());
  ASSERT_TRUE(l->m_BridgeLoader);
  EXPECT_EQ(l->m_BridgeLoader->RefCount(), 1);
  // Another class for the same address: its own loader, and it shares the inner asset loader.
  auto plain = K4AssetLoader::Load("refdata/b_language/language.txt");
  EXPECT_EQ(plain, l->m_BridgeLoader);
  EXPECT_EQ(plain->RefCount(), 2);
  EXPECT_EQ(K4Loader::CachedCount(), 3u);  // text loader, asset loader, bundle loader
}

TEST_F(AssetLoaderTest, TwoAssetsShareOneBundleLoaderWhichGoesACollectionAfterBoth) {
  K4Loader::CheckGarbageCollect();  // the interval starts now
  const double interval = K4Loader::GcIntervalTime();
  auto panel = K4AssetLoader::Load("entrance/assets/InitialPanel.prefab");
  auto script = K4AssetLoader::Load("entrance/assets/k4_entrance_entrance.lua.txt");
  auto bundle_loader = panel->abLoader();
  ASSERT_EQ(script->abLoader(), bundle_loader);
  EXPECT_EQ(bundle_loader->RefCount(), 2);
  auto bundle = bundle_loader->ab();
  engine::Ref<engine::Object> panel_ref(panel->Result().get());

  panel->Release();
  script->Release();
  collect_for(0.5);
  EXPECT_EQ(K4Loader::UnusedCount(), 2u);  // released, waiting for the next collection
  collect_for(interval);                   // that collection disposes both asset loaders...
  EXPECT_FALSE(panel->abLoader());
  EXPECT_EQ(bundle_loader->RefCount(), 0);  // ...each releasing the bundle loader once
  EXPECT_TRUE(bundle_loader->IsDisposing());
  EXPECT_TRUE(bundle->isLoaded());
  EXPECT_TRUE(panel_ref);
  // The bundle loader waits its own second, so it goes at the collection after.
  collect_for(interval);
  EXPECT_FALSE(bundle->isLoaded());
  EXPECT_FALSE(panel_ref);  // the bundle's objects went with it
  EXPECT_TRUE(bundle_loader->DepLoaders().empty());
  EXPECT_EQ(K4Loader::CachedCount(), 1u);  // its dependency, released now, goes at the next one
  collect_for(interval);
  EXPECT_EQ(K4Loader::CachedCount(), 0u);
  EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(AssetLoaderTest, AReleasedLoaderIsReusedBeforeTheCollectionAndRemadeAfter) {
  auto first = K4AssetLoader::Load("refdata/b_language/language.txt");
  auto object = first->Result();
  first->Release();
  auto again = K4AssetLoader::Load("refdata/b_language/language.txt");
  EXPECT_EQ(again, first);
  EXPECT_FALSE(again->IsDisposing());
  EXPECT_EQ(again->Result(), object);  // not loaded again
  again->Release();
  K4Loader::ForceDisposeUnused();
  K4Loader::ForceDisposeUnused();  // the bundle loader, released by the first
  auto fresh = K4AssetLoader::Load("refdata/b_language/language.txt");
  EXPECT_NE(fresh, first);
  EXPECT_NE(fresh->Result(), object);
}

TEST_F(AssetLoaderTest, AnAssetThatIsNotThereCompletesEmpty) {
  // Each address with the plain line that says why nothing was found.
  const std::pair<const char*, const char*> missing[] = {
      {"refdata/b_language/nothing.txt",
       "not found: bundles/refdata/b_language/nothing.txt (the bundle 'refdata/b_language' has no asset "
       "'nothing.txt')"},
      {"no/such/bundle/x.txt",
       "not found: bundles/no/such/bundle/x.txt (the bundle 'no/such/bundle' is not in the package)"},
      {"language.txt", "not found: 'language.txt' names no bundle"},
      {"/language.txt", "not found: '/language.txt' names no bundle"},
      {"refdata/b_language/", "the bundle 'refdata/b_language' has no asset ''"}};
  for (Mode mode : {Mode::Sync, Mode::Async}) {
    for (const auto& [url, why] : missing) {
      K4Loader::ClearAll();
      log.clear();
      Calls calls;
      auto l = K4AssetLoader::Load(url, record(calls), mode);
      frames_until([&] { return l->IsDone(); });
      EXPECT_EQ(calls, (Calls{{false, ""}})) << url;
      EXPECT_TRUE(log.contains(std::string("Asset: ") + url + " 是空的")) << url << ": " << log.text();
      EXPECT_TRUE(log.contains(why)) << url << ": " << log.text();
      // A later caller with a callback is told at once, with the loader's warning.
      Calls late;
      K4AssetLoader::Load(url, record(late), mode);
      EXPECT_EQ(late, (Calls{{false, ""}})) << url;
      EXPECT_TRUE(log.contains(std::string("load error: ") + url)) << url;
    }
  }
}

TEST_F(AssetLoaderTest, BackgroundAssetLoadsCompleteInALaterFrame) {
  Calls calls;
  auto l = K4AssetLoader::Load("entrance/assets/InitialPanel.prefab", record(calls), Mode::Async);
  EXPECT_FALSE(l->IsDone());
  EXPECT_TRUE(calls.empty());
  const int frames = frames_until([&] { return l->IsDone(); });
  EXPECT_GE(frames, 2);  // the bundle's file, then the asset
  EXPECT_EQ(calls, (Calls{{true, "InitialPanel"}}));
  // A Sync request for the same address gets the same, now done, loader.
  EXPECT_EQ(K4AssetLoader::Load("entrance/assets/InitialPanel.prefab", {}, Mode::Sync), l);
}

TEST_F(AssetLoaderTest, ReleasedWhileItsBundleLoadsItEndsEmptyAndGivesTheBundleBack) {
  Calls calls;
  auto l = K4AssetLoader::Load("refdata/b_language/language.txt", record(calls), Mode::Async);
  auto bundle_loader = l->abLoader();
  ASSERT_TRUE(bundle_loader);
  EXPECT_FALSE(bundle_loader->IsDone());
  l->Release();
  frame();
  EXPECT_TRUE(l->IsDone());
  EXPECT_EQ(calls, (Calls{{false, ""}}));
  EXPECT_FALSE(l->abLoader());
  EXPECT_EQ(bundle_loader->RefCount(), 0);
  EXPECT_TRUE(bundle_loader->IsDisposing());
}

TEST_F(AssetLoaderTest, ACallbackOfALoadCollectedBeforeItFinishesGetsNothing) {
  Calls calls;
  auto l = K4AssetLoader::Load("entrance/assets/InitialPanel.prefab", record(calls), Mode::Async);
  auto bundle_loader = l->abLoader();
  l->Release();
  K4Loader::ForceDisposeUnused();          // collected while its bundle still loads
  EXPECT_EQ(K4Loader::CachedCount(), 2u);  // the bundle loader and its dependency
  frame();                                 // the routine sees it: gives the bundle back, ends empty
  EXPECT_EQ(calls, (Calls{{false, ""}}));
  EXPECT_EQ(bundle_loader->RefCount(), 0);
  K4Loader::ForceDisposeUnused();  // the bundle loader too, still loading
  EXPECT_EQ(K4Loader::CachedCount(), 1u);
  frames_until([&] { return bundle_loader->IsDone(); });
  // What the collected loader made on the way is let go at once: no bundle stays open.
  EXPECT_FALSE(bundle_loader->ab());
  // A file still opening when its loader gave up is closed when that open completes: let the
  // background work finish and the frame deliver the completions before looking.
  engine::AssetBundle::FinishBackgroundWork();
  frame();
  K4Loader::ForceDisposeUnused();  // the dependency it released
  EXPECT_EQ(K4Loader::CachedCount(), 0u);
  EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(AssetLoaderTest, ClearAllForgetsTheLoadersAndAKnownAddressLoadsAgain) {
  auto l = K4AssetLoader::Load("refdata/b_language/language.txt");
  K4Loader::ClearAll();
  EXPECT_EQ(K4Loader::CachedCount(), 0u);
  // The caller unloads the bundles itself.
  engine::AssetBundle::UnloadAllAssetBundles(true);
  EXPECT_FALSE(l->Result());
  auto again = K4AssetLoader::Load("refdata/b_language/language.txt");
  EXPECT_NE(again, l);
  ASSERT_TRUE(again->Result());
  EXPECT_EQ(again->Result()->name(), "language");
}

}  // namespace
