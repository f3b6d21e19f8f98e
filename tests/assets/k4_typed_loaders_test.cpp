// The typed loaders over the asset loader: what each hands on, how long each holds its inner
// loader, assets of the wrong kind, the built-in text resources and the audio mixer.
#include <gtest/gtest.h>

#include <fstream>

#include "assets/k4_asset_loader.h"
#include "assets/k4_audio_clip_loader.h"
#include "assets/k4_audio_mixer_loader.h"
#include "assets/k4_material_loader.h"
#include "assets/k4_sprite_atlas_loader.h"
#include "assets/k4_text_asset_loader.h"
#include "shell/app_main.h"
#include "support/loader_fixture.h"

namespace {

using namespace K4Engine;
using Mode = K4Loader::E_LoadMode;

// Packs three small bundles and one Resources file, loads from them through the typed loaders and
// then looks at the asset loader each one used. The main measure is that inner loader's reference
// count: 0 once the typed loader has given its reference back, 1 while it still holds it. Tests of
// background loads step frames by hand, and collections are either stepped to or forced. The mixer
// loader keeps static state that outlives a test, so it is reset on both sides of each one.
class TypedLoaderTest : public kel::test::LoaderFixture {
 protected:
  void SetUp() override {
    LoaderFixture::SetUp();
    // A mixer still held from before would be used again by AudioMixerInit(), and no load would
    // take place.
    K4AudioMixerLoader::ResetForTests();
    game.add("Sounds/b_music", "AudioMixer.mixer", R"({"groups": ["Master", "Master/Music", "Master/Effects"]})");
    // One channel of four 16-bit samples; the second, 16384, is read back below as 16384 / 32768 =
    // 0.5.
    game.add("Sounds/b_music", "click.wav", kel::test::wav_bytes(1, 8000, {0, 16384, 0, -16384}));
    game.add("ui/b_atlas", "icons.png", kel::test::png_bytes(8, 8, {0, 255, 0, 255}));
    game.add("ui/b_atlas", "icons.spriteatlas",
             R"({"texture": "icons.png", "sprites": [{"name": "a", "rect": [0, 0, 4, 4]}]})");
    game.add("ui/b_mats", "skin.png", kel::test::png_bytes(2, 2, {9, 9, 9, 255}));
    game.add("ui/b_mats", "skin.mat", R"({"shader": "UI/Default", "properties": {"_MainTex": "skin.png"}})");
    game.add("ui/b_mats", "note.txt", "not a material");
    game.write_source("Resources/language.txt", "built in");
    // Also called in the middle of the failed mixer test, to bring back a bundle file that was
    // overwritten.
    use_package();
  }
  void TearDown() override {
    K4AudioMixerLoader::ResetForTests();
    LoaderFixture::TearDown();
  }
  // The count read afterwards is what others hold: with one holder it goes 1, 2, 1. With none it
  // goes 0, 1, 0, and the loader is waiting for collection again.
  std::shared_ptr<K4AssetLoader> inner(const std::string& url) {
    // Looking the inner loader up adds a reference; give it straight back.
    auto l = K4AssetLoader::Load(url);
    l->Release();
    return l;
  }
};

TEST_F(TypedLoaderTest, AMaterialLoaderLetsItsAssetLoaderGoRightAfterCompletion) {
  std::shared_ptr<engine::Material> got;
  // The default mode completes inside Load, so the callback has already set `got` when the next
  // line checks it.
  auto l = K4MaterialLoader::Load("ui/b_mats/skin.mat", [&](bool ok, const auto& mat) { got = ok ? mat : nullptr; });
  ASSERT_TRUE(got);
  EXPECT_EQ(l->mat(), got);
  EXPECT_EQ(got->shaderName, "UI/Default");
  EXPECT_TRUE(got->GetTexture("_MainTex"));
  auto asset_loader = inner("ui/b_mats/skin.mat");
  EXPECT_EQ(asset_loader->RefCount(), 0);
  EXPECT_TRUE(asset_loader->IsDisposing());
  // The material lasts while its bundle does: two collections later it is gone.
  const double interval = K4Loader::GcIntervalTime();
  // The released asset loader has to be collected before its bundle can follow in a later round,
  // hence two intervals; the extra second is margin.
  collect_for(2 * interval + 1);
  // `l` is still referenced and was not collected: its result reads empty because the material was
  // destroyed, while its completion stays recorded.
  EXPECT_FALSE(l->mat());
  EXPECT_TRUE(l->IsDone());
}

TEST_F(TypedLoaderTest, AnAssetOfAnotherKindGivesTheWrappingLoaderNothing) {
  std::vector<bool> results;
  // `ok || mat` is false only when the flag and the result are both empty, so a false success or a
  // stray object would show.
  K4MaterialLoader::Load("ui/b_mats/note.txt", [&](bool ok, const auto& mat) { results.push_back(ok || mat); });
  K4AudioClipLoader::Load("ui/b_mats/skin.mat", [&](bool ok, const auto& clip) { results.push_back(ok || clip); });
  K4SpriteAtlasLoader::Load("ui/b_mats/skin.png", [&](bool ok, const auto& a) { results.push_back(ok || a); });
  K4TextAssetLoader::Load("ui/b_mats/skin.mat", [&](bool ok, const auto& t) { results.push_back(ok || t); });
  // Four entries also prove that each callback ran, and ran before its Load returned.
  EXPECT_EQ(results, (std::vector<bool>{false, false, false, false}));
}

TEST_F(TypedLoaderTest, AnAudioClipLoaderHandsOnTheDecodedClip) {
  auto l = K4AudioClipLoader::Load("Sounds/b_music/click.wav", {}, Mode::Async);
  EXPECT_FALSE(l->IsDone());
  frames_until([&] { return l->IsDone(); });
  ASSERT_TRUE(l->audioClip());
  EXPECT_EQ(l->audioClip()->samples(), 4);
  EXPECT_EQ(l->audioClip()->data()[1], 0.5f);
  EXPECT_EQ(inner("Sounds/b_music/click.wav")->RefCount(), 0);
}

TEST_F(TypedLoaderTest, ASpriteAtlasLoaderKeepsItsBundleLoaded) {
  auto l = K4SpriteAtlasLoader::Load("ui/b_atlas/icons.spriteatlas");
  ASSERT_TRUE(l->SptAtlas());
  EXPECT_EQ(l->SptAtlas()->GetSprite("a")->rect.width, 4);
  l->Release();
  // The first round disposes the atlas loader; the second would take the asset loader too, had the
  // first released it.
  K4Loader::ForceDisposeUnused();
  K4Loader::ForceDisposeUnused();
  // The atlas loader is gone, its asset loader never released: the bundle stays.
  auto asset_loader = K4AssetLoader::Load("ui/b_atlas/icons.spriteatlas");
  // One reference left behind by the atlas loader plus the one just added; a newly made loader
  // would show 1.
  EXPECT_EQ(asset_loader->RefCount(), 2);
  EXPECT_TRUE(asset_loader->abLoader()->ab()->isLoaded());
}

TEST_F(TypedLoaderTest, ASpriteAtlasLoadRunsOnTheMainComponent) {
  engine::GameObject& main = rt.CreateGameObject("AppMain");
  main.AddComponent<AppMain>();
  ASSERT_TRUE(AppMain::Instance());
  auto l = K4SpriteAtlasLoader::Load("ui/b_atlas/icons.spriteatlas", {}, Mode::Async);
  // The routine is the main component's: with the component's object switched off it ends, so
  // this load never finishes (a plain routine would).
  main.SetActive(false);
  // The condition never comes true here, so this relies on frames_until giving up by itself.
  frames_until([&] { return l->IsDone(); });
  EXPECT_FALSE(l->IsDone());
  // The control case: with the component still switched off, frames do run and another background
  // load finishes.
  auto plain = K4MaterialLoader::Load("ui/b_mats/skin.mat", {}, Mode::Async);
  frames_until([&] { return plain->IsDone(); });
  EXPECT_TRUE(plain->mat());
  rt.DestroyImmediate(&main);
  AppMain::ResetForTests();
}

TEST_F(TypedLoaderTest, ATextAssetLoaderReleasesItsAssetLoaderOnDisposal) {
  auto l = K4TextAssetLoader::Load("ui/b_mats/note.txt");
  // Disposal empties m_BridgeLoader, so the pointer is copied first. The copy keeps the object
  // alive but does not add to RefCount().
  auto asset_loader = l->m_BridgeLoader;
  EXPECT_EQ(asset_loader->RefCount(), 1);
  l->ForceDispose();
  EXPECT_FALSE(l->textAsset());
  EXPECT_FALSE(l->m_BridgeLoader);
  EXPECT_EQ(asset_loader->RefCount(), 0);
}

TEST_F(TypedLoaderTest, LoadFromResourcesAsksForTheFileNameWithoutFoldersOrExtension) {
  // The path is cut down to "language", which finds Resources/language.txt; no bundle of that name
  // exists in this package.
  auto t = K4TextAssetLoader::LoadFromResources("refdata/b_language/language.txt");
  ASSERT_TRUE(t);
  EXPECT_EQ(t->text(), "built in");
  EXPECT_FALSE(K4TextAssetLoader::LoadFromResources("refdata/b_language/missing.txt"));
  EXPECT_EQ(K4Loader::CachedCount(), 0u);  // not a loader
}

TEST_F(TypedLoaderTest, AudioMixerInitLoadsTheMixerOnceAndGivesItToTheSoundPlayer) {
  std::vector<std::vector<std::string>> given;
  K4AudioMixerLoader::SetSoundPlayerSink([&](const auto& mixer, const auto& groups) {
    // Each call is recorded as one list, the mixer's name first and then the group paths in the
    // order given.
    std::vector<std::string> names{mixer ? mixer->name() : "none"};
    for (const auto& g : groups) names.push_back(g->groupPath());
    given.push_back(names);
  });
  K4AudioMixerLoader::AudioMixerInit();
  K4AudioMixerLoader::AudioMixerInit();
  const std::vector<std::string> expected{"AudioMixer", "Master", "Master/Music", "Master/Effects"};
  EXPECT_EQ(given, (std::vector<std::vector<std::string>>{expected, expected}));
  EXPECT_TRUE(K4AudioMixerLoader::HasMixerGroups());
  // One load, never released: the second call used the mixer it held.
  EXPECT_EQ(inner(K4AudioMixerLoader::kMixerAddress)->RefCount(), 1);
}

TEST_F(TypedLoaderTest, AFailedMixerLoadLeavesEverythingAsItWasAndIsTriedAgain) {
  int given = 0;
  K4AudioMixerLoader::SetSoundPlayerSink([&](const auto&, const auto&) { ++given; });
  // Four bytes of text are no bundle, so opening it fails. The file is addressed in lower case
  // although it was added as Sounds/b_music.
  std::ofstream(game.streaming("sounds/b_music"), std::ios::trunc) << "gone";
  K4AudioMixerLoader::AudioMixerInit();
  EXPECT_EQ(given, 0);
  EXPECT_FALSE(K4AudioMixerLoader::audioMixer());
  EXPECT_FALSE(K4AudioMixerLoader::HasMixerGroups());
  use_package();  // the bundle is back
  // Forgets the cached loaders, so the second attempt opens the bundle anew and cannot share a
  // loader that has already failed.
  K4Loader::ClearAll();
  K4AudioMixerLoader::AudioMixerInit();
  // Only the second attempt reached the sink; the failed one did not hand it an empty mixer.
  EXPECT_EQ(given, 1);
}

}  // namespace
