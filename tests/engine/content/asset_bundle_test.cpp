// Asset bundles: loading a bundle file and its assets at once and in the background, the names
// an asset is found by, unloading with and without the loaded objects, damaged files.
#include "engine/content/asset_bundle.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/logger.h"
#include "engine/content/sprite_atlas.h"
#include "engine/object/runtime.h"
#include "pack/zip_writer.h"
#include "support/packed_game.h"
#include "support/temp_package.h"

namespace {

using engine::AssetBundle;

std::vector<uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

struct BundleTest : ::testing::Test {
  kel::test::TempPackage dir;
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  engine::LogCapture log;

  std::string bundle(const std::string& file, const kel::pack::Entries& entries) {
    const std::string path = dir.file(file);
    kel::pack::write_zip(path, entries);
    return path;
  }
  std::string sample() {
    return bundle("sample", {{"hello.txt", bytes_of("hello")},
                             {"Panel.prefab", bytes_of(R"({"name": "Panel"})")},
                             {"dot.png", bytes_of(kel::test::png_bytes(4, 2, {255, 0, 0, 255}))},
                             {"broken.prefab", bytes_of("{")}});
  }
  // Steps frames until `op` is done; the background work is finished first, so the frame it
  // completes in is certain: the first one.
  void finish(const engine::AsyncOperation& op) {
    AssetBundle::FinishBackgroundWork();
    rt.step(1.0 / 30);
    ASSERT_TRUE(op.isDone());
  }
  void TearDown() override { AssetBundle::UnloadAllAssetBundles(true); }
};

TEST_F(BundleTest, FindsAssetsByFileNameIgnoringCaseOrWithoutExtension) {
  auto b = AssetBundle::LoadFromFile(sample());
  ASSERT_TRUE(b);
  EXPECT_EQ(b->GetAllAssetNames(), (std::vector<std::string>{"Panel.prefab", "broken.prefab", "dot.png", "hello.txt"}));
  auto text = b->LoadAsset<engine::TextAsset>("hello.txt");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->text(), "hello");
  EXPECT_EQ(text->name(), "hello");
  EXPECT_EQ(b->LoadAsset("HELLO.TXT"), text);  // one object per file while the bundle is loaded
  EXPECT_EQ(b->LoadAsset("hello"), text);
  EXPECT_TRUE(b->LoadAsset<engine::PrefabAsset>("Panel"));
  EXPECT_FALSE(b->LoadAsset<engine::PrefabAsset>("hello.txt"));  // another kind
  // A .png is a sprite over its texture; asking for the texture gives that texture.
  auto sprite = b->LoadAsset<engine::Sprite>("dot.png");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(b->LoadAsset<engine::Texture2D>("dot.png"), sprite->texture());
  EXPECT_EQ(sprite->texture()->width(), 4);

  log.clear();
  EXPECT_FALSE(b->LoadAsset("nothing.txt"));  // absent: nothing, quietly
  EXPECT_EQ(log.count("", static_cast<int>(engine::LogLevel::Error)), 0);
  EXPECT_FALSE(b->LoadAsset("broken.prefab"));  // present but undecodable: logged
  EXPECT_TRUE(log.contains("cannot load 'broken.prefab'"));
  EXPECT_EQ(b->LoadAllAssets().size(), 3u);
}

TEST_F(BundleTest, MissingEmptyTruncatedAndForeignFilesGiveNoBundle) {
  const std::string good = sample();
  std::ifstream in(good, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  dir.write("empty", "");
  dir.write("truncated", bytes.substr(0, bytes.size() - 30));
  dir.write("text", "this is not a zip archive");
  dir.write("folder/x", "");
  for (const char* name : {"missing", "empty", "truncated", "text", "folder"}) {
    log.clear();
    EXPECT_FALSE(AssetBundle::LoadFromFile(dir.file(name))) << name;
    EXPECT_TRUE(log.contains("AssetBundle: cannot open")) << name << ": " << log.text();
  }
  EXPECT_FALSE(AssetBundle::LoadFromMemory({}));
  EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());
}

TEST_F(BundleTest, UnloadWithObjectsDestroysThemWithoutOnlyClosesTheBundle) {
  auto b = AssetBundle::LoadFromFile(sample());
  auto text = b->LoadAsset<engine::TextAsset>("hello.txt");
  auto sprite = b->LoadAsset<engine::Sprite>("dot.png");
  engine::Ref<engine::TextAsset> text_ref(text.get());
  engine::Ref<engine::Texture2D> texture_ref(sprite->texture().get());
  EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
  b->Unload(true);
  EXPECT_FALSE(text_ref);
  EXPECT_FALSE(texture_ref);  // the sprite's texture is the same file's object
  EXPECT_TRUE(text->destroyed());
  EXPECT_FALSE(b->isLoaded());
  EXPECT_FALSE(b->LoadAsset("hello.txt"));
  EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());

  auto again = AssetBundle::LoadFromFile(dir.file("sample"));
  auto kept = again->LoadAsset<engine::TextAsset>("hello.txt");
  engine::Ref<engine::TextAsset> kept_ref(kept.get());
  EXPECT_NE(kept, text);  // a new load, a new object
  again->Unload(false);
  EXPECT_TRUE(kept_ref);
  EXPECT_EQ(kept->text(), "hello");
  EXPECT_FALSE(again->LoadAsset("hello.txt"));
}

TEST_F(BundleTest, BackgroundLoadsCompleteInALaterFrame) {
  auto request = AssetBundle::LoadFromFileAsync(sample());
  EXPECT_FALSE(request->isDone());
  EXPECT_FALSE(request->assetBundle());
  finish(*request);
  auto b = request->assetBundle();
  ASSERT_TRUE(b);

  auto asset = b->LoadAssetAsync("hello.txt");
  auto missing = b->LoadAssetAsync("nothing.txt");
  EXPECT_FALSE(asset->isDone());
  EXPECT_FALSE(missing->isDone());  // even a name that is not there answers in a later frame
  finish(*asset);
  EXPECT_TRUE(missing->isDone());
  ASSERT_TRUE(asset->asset_as<engine::TextAsset>());
  EXPECT_EQ(asset->asset(), b->LoadAsset("hello.txt"));
  EXPECT_FALSE(missing->asset());

  // Unloaded while the asset loads: the request ends empty.
  auto late = b->LoadAssetAsync("Panel.prefab");
  b->Unload(true);
  finish(*late);
  EXPECT_FALSE(late->asset());

  log.clear();
  auto bad = AssetBundle::LoadFromFileAsync(dir.file("missing"));
  finish(*bad);
  EXPECT_FALSE(bad->assetBundle());
  EXPECT_TRUE(log.contains("AssetBundle: cannot open"));
  EXPECT_EQ(AssetBundle::PendingRequestCount(), 0u);
}

TEST_F(BundleTest, AtlasSpritesShareTheTextureOfTheirBundle) {
  const std::string atlas = R"({"texture": "icons.png", "sprites": [
      {"name": "sword", "rect": [0, 0, 8, 4], "border": [1, 1, 1, 1]},
      {"name": "shield", "rect": [8, 0, 8, 4], "pivot": [0, 0], "pixelsPerUnit": 2}]})";
  auto b =
      AssetBundle::LoadFromFile(bundle("ui", {{"icons.png", bytes_of(kel::test::png_bytes(16, 4, {0, 0, 255, 255}))},
                                              {"icons.spriteatlas", bytes_of(atlas)},
                                              {"self.spriteatlas", bytes_of(R"({"texture": "self.spriteatlas"})")}}));
  auto a = b->LoadAsset<engine::SpriteAtlas>("icons.spriteatlas");
  ASSERT_TRUE(a) << log.text();
  EXPECT_EQ(a->spriteCount(), 2);
  EXPECT_EQ(a->texture(), b->LoadAsset<engine::Texture2D>("icons.png"));
  auto shield = a->GetSprite("shield");
  ASSERT_TRUE(shield);
  EXPECT_EQ(shield->rect, (engine::Rect{8, 0, 8, 4}));
  EXPECT_EQ(shield->normalizedPivot, (engine::Vector2{0, 0}));
  EXPECT_EQ(shield->pixelsPerUnit, 2);
  EXPECT_EQ(a->GetSprite("sword")->border, (engine::SpriteBorder{1, 1, 1, 1}));
  // Without its extension a name means every file of that name: the typed load takes the atlas.
  EXPECT_EQ(b->LoadAsset<engine::SpriteAtlas>("icons"), a);
  EXPECT_TRUE(std::dynamic_pointer_cast<engine::Sprite>(b->LoadAsset("icons")));  // the first: icons.png
  EXPECT_FALSE(a->GetSprite("bow"));
  // An atlas naming itself as its texture is refused, not followed forever.
  EXPECT_FALSE(b->LoadAsset("self.spriteatlas"));
  EXPECT_TRUE(log.contains("refers to itself")) << log.text();

  engine::Ref<engine::Sprite> sword(a->GetSprite("sword").get());
  b->Unload(true);
  EXPECT_FALSE(sword);  // an atlas's sprites go with it
}

}  // namespace
