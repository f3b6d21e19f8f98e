// The asset loaders as game scripts use them, on bundles packed for the test: a text asset loaded
// at once with a Lua callback, released and collected with its bundle; a background load whose
// callbacks run in a later frame (a failing one logged, the next still told); an address that is
// not there.
#include <gtest/gtest.h>

#include "assets/k4_loader.h"
#include "engine/content/asset_bundle.h"
#include "script/lua_env.h"
#include "support/loader_fixture.h"
#include "support/script_test_support.h"

namespace {

using K4Engine::K4Loader;
using kel::test::RunLua;

// Drives the loader classes from Lua against a small package and checks the outcome from both
// sides. The setup packs two bundles, one depending on the other, and loads the manifest through
// the script interface. The tests then load by address, which is the bundle path followed by the
// asset name. Script globals carry loaders and results from one chunk to the next, and the C++
// side steps frames and inspects the loader cache, the loaded bundles and the log.
class AssetsBindingsTest : public kel::test::LoaderFixture {
 protected:
  // The order matters: the bundles and their dependency are described first, then the package is
  // put to use, and only then is its manifest read. The tests rely on the manifest being loaded
  // before their first load.
  void SetUp() override {
    LoaderFixture::SetUp();
    game.add("refdata/b_language", "language.txt", "key=value");
    game.add("refdata/b_language", "notes.txt", "second");
    game.add("ui/b_common", "common.txt", "common");
    // The dependency makes a load of the language bundle involve a second bundle, which must also
    // be gone after the release.
    game.depends("refdata/b_language", {"ui/b_common"});
    use_package();
    RunLua(env, R"lua(host.K4Engine.K4AssetBundleLoader.PreLoadManifestFiles({"android"}))lua");
  }
  // Declared after the fixture's runtime: the interpreter closes first.
  K4Engine::LuaEnv env;
};

TEST_F(AssetsBindingsTest, ASyncTextAssetIsReadInItsCallbackThenReleasedAndCollected) {
  RunLua(env, R"lua(
    local K = host.K4Engine
    assert(K.K4AssetBundleLoader.HasLoadedManifestFile)
    assert(K.K4Loader.E_LoadMode.Sync == 0 and K.K4Loader.E_LoadMode.Async == 1)
    local calls = {}
    local loader = K.K4TextAssetLoader.Load("refdata/b_language/language.txt", function(ok, text)
      calls[#calls + 1] = {ok = ok, text = text and text.text}
    end, K.K4Loader.E_LoadMode.Sync)
    -- done before Load returned, the callback already told
    assert(loader.IsDone and #calls == 1 and calls[1].ok == true and calls[1].text == "key=value")
    assert(loader.URL == "refdata/b_language/language.txt" and loader.RefCount == 1 and not loader.IsDisposing)
    assert(loader.textAsset.text == "key=value" and loader.Result == loader.textAsset)
    local inner = loader.m_BridgeLoader
    assert(inner.abLoader.URL == "refdata/b_language" and inner.EngineAsset == nil)
    assert(inner.abLoader.ab:Contains("language.txt") and inner.abLoader.ab.isLoaded)
    loader:Release()
    assert(loader.RefCount == 0 and loader.IsDisposing)
    -- disposing the text loader releases the asset loader, which releases its bundle loader, ...
    for _ = 1, 4 do K.K4Loader.ForceDisposeUnused() end
    assert(loader.textAsset == nil and loader.Result == nil)
  )lua");
  // Seen from the host, the single Release in the script has to empty the whole chain: no loader
  // stays cached, and neither the language bundle nor the one it depends on stays loaded.
  EXPECT_EQ(K4Loader::CachedCount(), 0u);
  EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(AssetsBindingsTest, BackgroundLoadTellsItsCallbacksInALaterFrameEvenAfterAFailingOne) {
  // The two loads share one address, so they give the same loader with a count of 2, and each adds
  // its own callback. The names are globals on purpose, since the later chunk and the frame loop
  // read them.
  RunLua(env, R"lua(
    local K = host.K4Engine
    told = 0
    loader = K.K4AssetLoader.Load("refdata/b_language/notes.txt", function() error("a broken callback") end,
                                  K.K4Loader.E_LoadMode.Async)
    assert(K.K4AssetLoader.Load("refdata/b_language/notes.txt", function(ok, asset)
      told = told + 1
      told_ok, told_text = ok, asset.text
    end, K.K4Loader.E_LoadMode.Async) == loader)
    assert(not loader.IsDone and loader.RefCount == 2)
  )lua");
  // Waits for the second callback, not for the loader to be done: it was registered after the
  // failing one, so its run shows that the error did not stop the delivery.
  frames_until([&] { return env.Global().Get<int>("told") > 0; });
  EXPECT_EQ(log.count("the script callback failed: "), 1) << log.text();
  EXPECT_TRUE(log.contains("a broken callback")) << log.text();
  // A count of exactly 1 also rules out a callback being told again in a later frame.
  RunLua(env, R"lua(
    assert(told == 1 and told_ok == true and told_text == "second", tostring(told_text))
    assert(loader.IsDone and loader.Result.text == "second")
  )lua");
}

TEST_F(AssetsBindingsTest, AnAddressThatIsNotThereGivesFalseAndNil) {
  // The two addresses fail at different depths: the first names a known bundle without that asset,
  // the second a bundle that does not exist. Both must look alike to the script, with a finished
  // loader and one callback. An empty address yields no loader at all, and an argument of the
  // wrong type raises an error instead of reporting a failed load.
  RunLua(env, R"lua(
    local K = host.K4Engine
    for _, address in ipairs({"refdata/b_language/missing.txt", "no/such_bundle/a.txt"}) do
      local calls = {}
      local loader = K.K4TextAssetLoader.Load(address, function(ok, text)
        calls[#calls + 1] = {ok, text}
      end)
      assert(loader.IsDone and loader.Result == nil and loader.textAsset == nil, address)
      assert(#calls == 1 and calls[1][1] == false and calls[1][2] == nil, address)
    end
    assert(K.K4TextAssetLoader.Load("") == nil)
    local ok, err = pcall(K.K4AssetLoader.Load, "a/b.txt", "not a function")
    assert(not ok and err:find("bad argument #2", 1, true) and err:find("function expected", 1, true), err)
  )lua");
  EXPECT_TRUE(log.contains("Asset: refdata/b_language/missing.txt")) << log.text();
}

}  // namespace
