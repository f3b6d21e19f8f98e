// The asset file formats a bundle carries besides text, prefabs, images and fonts: materials,
// audio clips, audio mixers and the bundle manifest; what each accepts and what it refuses.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/logger.h"
#include "engine/content/asset_bundle.h"
#include "engine/content/asset_bundle_manifest.h"
#include "engine/content/asset_types.h"
#include "engine/content/audio_clip.h"
#include "engine/content/audio_mixer.h"
#include "engine/content/material.h"
#include "pack/zip_writer.h"
#include "support/packed_game.h"
#include "support/temp_package.h"

namespace {

using engine::decode_asset;

// Decodes bytes as the kind their file name selects, with no bundle around them. The cast gives
// null both when decoding fails and when the asset is of another type, so a null result alone does
// not say which happened; tests that care about the reason look at the error of decode_asset
// instead.
template <class T>
std::shared_ptr<T> decode_as(std::string_view file, std::string bytes) {
  return std::dynamic_pointer_cast<T>(decode_asset(file, std::move(bytes), std::string(file)).asset);
}

TEST(AssetFormats, EveryExtensionHasADecoder) {
  engine::LogCapture quiet;
  // Walking the table itself means that an extension added to it is covered here without an edit.
  for (const auto& e : engine::asset_type_table()) {
    // An empty file is a valid text asset and an invalid anything else; never an unknown kind.
    auto d = decode_asset("x" + std::string(e.extension), "", "x");
    // An error as such is allowed, since empty input is invalid for nearly all kinds; only these
    // two phrases fail the test.
    EXPECT_EQ(d.error.find("cannot load"), std::string::npos) << e.extension << ": " << d.error;
    EXPECT_EQ(d.error.find("no asset type"), std::string::npos) << e.extension << ": " << d.error;
  }
  // The manifest has no extension: it is known by the last part of its path. Extensions are
  // matched without regard to case.
  EXPECT_EQ(engine::asset_kind_for("android/AssetBundleManifest"), engine::AssetKind::Manifest);
  EXPECT_EQ(engine::asset_kind_for("Tune.OGG"), engine::AssetKind::AudioClip);
}

TEST(AssetFormats, MaterialPropertiesByTheirJsonForm) {
  auto m = decode_as<engine::Material>(
      "a.mat", R"({"shader": "GPUAnim/Skinned", "color": "#00FF00", "properties": {"_Speed": 1.5,
                  "_Tint": "#FF000080", "_Offset": [1, 2], "_Mask": null}})");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->shaderName, "GPUAnim/Skinned");
  EXPECT_EQ(m->name(), "a");
  // Six hex digits leave out alpha, which then counts as fully opaque.
  EXPECT_EQ(m->color, (engine::Color{0, 1, 0, 1}));
  EXPECT_EQ(m->GetFloat("_Speed"), 1.5f);
  EXPECT_EQ(m->GetColor("_Tint"), (engine::Color{1, 0, 0, 128 / 255.0f}));
  EXPECT_EQ(m->GetVector("_Tint").x, 1.0f);  // a colour is a vector
  // Two numbers fill x and y; z and w become 0.
  EXPECT_EQ(m->GetVector("_Offset"), (engine::Vector4{1, 2, 0, 0}));
  // A null property is still declared, so HasProperty tells it from _Other, which is absent and
  // reads as 0.
  EXPECT_TRUE(m->HasProperty("_Mask"));
  EXPECT_FALSE(m->GetTexture("_Mask"));
  EXPECT_FALSE(m->HasProperty("_Other"));
  EXPECT_EQ(m->GetFloat("_Other"), 0.0f);

  engine::LogCapture quiet;
  auto plain = decode_as<engine::Material>("b.mat", "{}");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->shaderName, "UI/Default");
  // One bad value refuses the whole material; it is not loaded with that property left out.
  const char* refused[] = {
      R"({"shader": ""})",
      R"({"color": "red-ish"})",
      R"({"shader": "s", "properties": {"_V": [1]}})",      // a vector of one
      R"({"shader": "s", "properties": {"_C": "#12"}})",    // not a colour
      R"({"shader": "s", "properties": {"_T": "x.png"}})",  // a texture, but no bundle to find it in
      R"({"shader": "s", "properties": {"_B": true}})",
      R"([1, 2])",
  };
  for (const char* json : refused) EXPECT_FALSE(decode_as<engine::Material>("a.mat", json)) << json;
}

TEST(AssetFormats, MaterialTexturesComeFromTheSameBundle) {
  kel::test::TempPackage dir;
  // Zip entries hold byte vectors, so text and image strings are converted first.
  auto s = [](std::string_view t) { return std::vector<uint8_t>(t.begin(), t.end()); };
  kel::pack::write_zip(dir.file("b"), {{"skin.png", s(kel::test::png_bytes(2, 2, {1, 2, 3, 4}))},
                                       {"skin.mat", s(R"({"shader": "s", "properties": {"_MainTex": "skin.png"}})")}});
  auto b = engine::AssetBundle::LoadFromFile(dir.file("b"));
  auto m = b->LoadAsset<engine::Material>("skin.mat");
  ASSERT_TRUE(m);
  // Compares pointers: the material must share the bundle's one texture object for that file, not
  // decode a copy.
  EXPECT_EQ(m->GetTexture("_MainTex"), b->LoadAsset<engine::Texture2D>("skin.png"));
  // Takes the bundle off the process-wide list of loaded bundles, so it does not carry over into
  // later tests.
  b->Unload(true);
}

TEST(AssetFormats, AudioClipsDecodeToFloatSamples) {
  // Six interleaved 16-bit values over two channels make three frames, and samples() counts
  // frames. Each value is divided by 32768: 16384 gives 0.5, -32768 gives -1 and 8192 gives 0.25.
  // These are exact in a float, so plain equality works.
  auto wav = decode_as<engine::AudioClip>("hit.wav", kel::test::wav_bytes(2, 22050, {0, 16384, -32768, 8192, 0, 0}));
  ASSERT_TRUE(wav);
  EXPECT_EQ(wav->channels(), 2);
  EXPECT_EQ(wav->frequency(), 22050);
  EXPECT_EQ(wav->samples(), 3);
  EXPECT_EQ(std::vector<float>(wav->data().begin(), wav->data().end()), (std::vector<float>{0, 0.5f, -1, 0.25f, 0, 0}));
  // No sample in the clip is 9, so a 9 left in the buffer marks a place that was not written.
  float tail[4] = {9, 9, 9, 9};
  // The offset is in frames: 2 is the last frame, which fills two of the four floats, and a
  // partial read still succeeds. Were it counted in single values, tail[0] would be -1.
  EXPECT_TRUE(wav->GetData(tail, 2));
  EXPECT_EQ(tail[0], 0.0f);
  EXPECT_EQ(tail[2], 9.0f);  // past the clip's end nothing is written
  // Frame 4 lies past the three frames there are, so there is nothing to read.
  EXPECT_FALSE(wav->GetData(tail, 4));

  // 44100 values at 44100 Hz on one channel last one second. The length check below leaves 0.01 s,
  // or 441 frames, of room, and no sample values are compared after the encoding.
  std::vector<float> tone(44100);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(static_cast<float>(i) * 0.05f);
  auto ogg = decode_as<engine::AudioClip>("music.ogg", kel::test::ogg_bytes(1, 44100, tone));
  ASSERT_TRUE(ogg);
  EXPECT_EQ(ogg->channels(), 1);
  EXPECT_NEAR(ogg->length(), 1.0f, 0.01f);

  engine::LogCapture quiet;
  auto damaged = kel::test::wav_bytes(1, 8000, {1, 2, 3});
  // The RIFF and WAVE marks are right, but no valid chunk follows them.
  EXPECT_FALSE(decode_as<engine::AudioClip>("x.wav", "RIFF1234WAVEjunk"));
  // In the usual WAV layout, 20 bytes end right after the header of the fmt chunk, before the
  // format itself.
  EXPECT_FALSE(decode_as<engine::AudioClip>("x.wav", damaged.substr(0, 20)));
}

TEST(AssetFormats, MixerGroupsByPath) {
  auto m = decode_as<engine::AudioMixer>(
      "AudioMixer.mixer", R"({"groups": ["Master", {"path": "Master/Music", "volume": -6}, "Master/Music/Calm",
                              "Master/Effects"]})");
  ASSERT_TRUE(m);
  // Reduces groups to their paths, so one comparison checks both which groups match and that they
  // come in the order of the file.
  auto paths = [](const std::vector<std::shared_ptr<engine::AudioMixerGroup>>& groups) {
    std::vector<std::string> out;
    for (const auto& g : groups) out.push_back(g->groupPath());
    return out;
  };
  // A path matches its own group and everything below it.
  EXPECT_EQ(paths(m->FindMatchingGroups("Master")),
            (std::vector<std::string>{"Master", "Master/Music", "Master/Music/Calm", "Master/Effects"}));
  EXPECT_EQ(paths(m->FindMatchingGroups("Master/Music")),
            (std::vector<std::string>{"Master/Music", "Master/Music/Calm"}));
  // "Master/Mus" is a prefix of "Master/Music" as text, so a bare prefix comparison would wrongly
  // match here.
  EXPECT_TRUE(m->FindMatchingGroups("Master/Mus").empty());  // whole names only
  EXPECT_EQ(m->groups()[1]->name(), "Music");
  EXPECT_EQ(m->groups()[1]->volume, -6.0f);

  engine::LogCapture quiet;
  // Groups form one tree: a single root, listed first, each parent present, and no path repeated
  // or with an empty part.
  const char* refused[] = {
      R"({"groups": []})",
      R"({"groups": ["Master/Music"]})",          // the root first
      R"({"groups": ["Master", "Other"]})",       // one root
      R"({"groups": ["Master", "Master/A/B"]})",  // parent missing
      R"({"groups": ["Master", "Master/A", "Master/A"]})",
      R"({"groups": ["Master", "Master//A"]})",
      R"({"groups": ["Master", 3]})",
  };
  for (const char* json : refused) EXPECT_FALSE(decode_as<engine::AudioMixer>("m.mixer", json)) << json;
}

TEST(AssetFormats, ManifestListsBundlesHashesAndDependencies) {
  // "ui/b_common" is only named as a dependency and has no entry of its own; the manifest is
  // accepted all the same. The first hash mixes cases to show that both are read and lower case is
  // printed.
  auto m = decode_as<engine::AssetBundleManifest>("AssetBundleManifest", R"({"bundles": [
        {"name": "ui/b_panels", "hash": "0123456789abcdef0123456789ABCDEF", "dependencies": ["ui/b_common", "ui/b_fonts"]},
        {"name": "ui/b_fonts", "hash": "00000000000000000000000000000001", "dependencies": []}]})");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->GetAllAssetBundles(), (std::vector<std::string>{"ui/b_panels", "ui/b_fonts"}));
  EXPECT_EQ(m->GetAllDependencies("ui/b_panels"), (std::vector<std::string>{"ui/b_common", "ui/b_fonts"}));
  EXPECT_TRUE(m->GetAllDependencies("nope").empty());
  EXPECT_EQ(m->GetAssetBundleHash("ui/b_panels").ToString(), "0123456789abcdef0123456789abcdef");
  // The 32 digits split into two halves of 16, the first half first, so a final 1 lands in the
  // second number.
  EXPECT_EQ(m->GetAssetBundleHash("ui/b_fonts"), (engine::Hash128{0, 1}));
  EXPECT_FALSE(m->GetAssetBundleHash("nope").isValid());

  engine::LogCapture quiet;
  const char* refused[] = {
      R"({})", R"({"bundles": [{"hash": "00"}]})", R"({"bundles": [{"name": "a", "hash": "xyz"}]})",
      R"({"bundles": [{"name": "a", "dependencies": [1]}]})", R"({"bundles": [{"name": "a"}, {"name": "a"}]})"};
  for (const char* json : refused)
    EXPECT_FALSE(decode_as<engine::AssetBundleManifest>("AssetBundleManifest", json)) << json;
}

}  // namespace
