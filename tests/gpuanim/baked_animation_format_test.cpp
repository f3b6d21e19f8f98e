// The baked files read back what was written, and every fault a file from outside can have is
// refused with the field that holds it.
#include "gpuanim/baked_animation_format.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/json.h"
#include "support/gpu_animation_fixture.h"

namespace {

using engine::Json;
using kel::gpuanim::read_gpu_animation;
using kel::gpuanim::read_mesh;

// Serialises one baked fixture, kBaked, and puts the text through the readers. The round-trip test
// compares the result with the fixture's own values. The two refusal tests parse the same written
// text into a JSON tree, spoil a copy in one place per table row and dump it for the reader, which
// must return null and leave the expected fragment in its error string. As the unspoiled text
// passes the round trip, a refusal can be put down to the one edit.
const kel::test::BakedAnimation kBaked = kel::test::make_baked_animation(
    "fmt", {{"a", 1.0f, 30, engine::WrapMode::Once}, {"b", 0.5f, 10, engine::WrapMode::Loop}});

TEST(BakedAnimationFormat, WhatIsWrittenReadsBack) {
  std::string error;
  auto anim = read_gpu_animation(kel::gpuanim::write_gpu_animation(*kBaked.animation), "fmt", &error);
  ASSERT_NE(anim, nullptr) << error;
  EXPECT_EQ(anim->guid, "fmt");
  EXPECT_EQ(anim->textureWidth, kBaked.animation->textureWidth);
  // Fatal on a mismatch, because the next lines index clips[1].
  ASSERT_EQ(anim->clips.size(), 2u);
  EXPECT_EQ(anim->clips[1].splitIdxInPixels, kBaked.animation->clips[1].splitIdxInPixels);
  EXPECT_EQ(anim->clips[1].wrapMode, engine::WrapMode::Loop);
  ASSERT_EQ(anim->bones.size(), 3u);
  EXPECT_EQ(anim->bones[2].bindPose, kBaked.animation->bones[2].bindPose);
  EXPECT_EQ(anim->bones[1].childrenBonesIndices, kBaked.animation->bones[1].childrenBonesIndices);

  auto mesh = read_mesh(kel::gpuanim::write_mesh(*kBaked.mesh), "m", &error);
  ASSERT_NE(mesh, nullptr) << error;
  EXPECT_EQ(mesh->vertices, kBaked.mesh->vertices);
  EXPECT_EQ(mesh->uv, kBaked.mesh->uv);
  // The file keeps weights and bone indices in two arrays, "boneWeights" and "boneIndices", while
  // in memory one boneWeights entry holds both, so this comparison covers both arrays.
  EXPECT_EQ(mesh->boneWeights, kBaked.mesh->boneWeights);
  EXPECT_EQ(mesh->triangles, kBaked.mesh->triangles);
}

TEST(BakedAnimationFormat, AFaultyAnimationFileIsRefusedNamingTheField) {
  const Json good = Json::parse(kel::gpuanim::write_gpu_animation(*kBaked.animation));
  struct Case {
    const char* change;
    // Takes the tree by value, so an edit spoils its own copy and good stays intact for the next
    // row. The lambdas must capture nothing to convert to this pointer type.
    Json (*edit)(Json);
    const char* says;
  };
  const Case cases[] = {
      {"no guid",
       [](Json j) {
         j.erase("guid");
         return j;
       },
       "no \"guid\""},
      {"empty guid",
       [](Json j) {
         j["guid"] = "";
         return j;
       },
       "guid: must not be empty"},
      {"no bones",
       [](Json j) {
         j["bones"] = Json::array();
         return j;
       },
       "at least one bone"},
      {"parent out of range",
       [](Json j) {
         // The fixture has three bones, so 2 is the highest index; -1 is still within the accepted
         // range.
         j["bones"][1]["parentBoneIdx"] = 7;
         return j;
       },
       "bones[1].parentBoneIdx: 7 is outside -1..2"},
      {"short bind pose",
       [](Json j) {
         j["bones"][0]["bindPose"] = Json::array({1, 2});
         return j;
       },
       "bones[0].bindPose: expected 16 numbers"},
      {"bad wrap mode",
       [](Json j) {
         j["clips"][0]["wrapMode"] = 3;
         return j;
       },
       "clips[0].wrapMode: 3 is not a wrap mode"},
      {"frames past the texture",
       [](Json j) {
         // Leaves two pixels before the texture's end, while a single frame of three bones at
         // three pixels a bone takes nine.
         j["clips"][1]["splitIdxInPixels"] = j["textureWidth"].get<int>() * j["textureHeight"].get<int>() - 2;
         return j;
       },
       "past the texture's"},
      {"zero frame rate",
       [](Json j) {
         j["clips"][0]["frameRate"] = 0;
         return j;
       },
       "frameRate must be above 0"},
      {"texture width",
       [](Json j) {
         j["textureWidth"] = 0;
         return j;
       },
       "textureWidth: 0 is outside 1..16384"},
      {"a string for a number",
       [](Json j) {
         j["clips"][0]["length"] = "1";
         return j;
       },
       "clips[0].length: expected a number, got"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(read_gpu_animation(c.edit(good).dump(), "x", &error), nullptr) << c.change;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.change << ": " << error;
  }
  // An unclosed array is not JSON at all, so there is no field to name and just some error text is
  // demanded.
  std::string error;
  EXPECT_EQ(read_gpu_animation("[1, 2", "x", &error), nullptr);
  EXPECT_FALSE(error.empty());
}

TEST(BakedAnimationFormat, AFaultyMeshFileIsRefusedNamingTheField) {
  const Json good = Json::parse(kel::gpuanim::write_mesh(*kBaked.mesh));
  struct Case {
    const char* change;
    Json (*edit)(Json);
    const char* says;
  };
  const Case cases[] = {
      {"a stray coordinate",
       [](Json j) {
         j["vertices"].push_back(1);
         return j;
       },
       "not three a vertex"},
      {"a triangle past the vertices",
       [](Json j) {
         // Relies on the fixture mesh having fewer than 1000 vertices.
         j["triangles"][0] = 999;
         return j;
       },
       "triangles[0]: 999 is outside"},
      {"too few weights",
       [](Json j) {
         j["boneWeights"].erase(0);
         return j;
       },
       "boneWeights:"},
      {"weights without bones",
       [](Json j) {
         j.erase("boneIndices");
         return j;
       },
       "no \"boneIndices\""},
      {"a negative bone",
       [](Json j) {
         // Unlike parentBoneIdx, a vertex's bone index has no use for -1.
         j["boneIndices"][2] = -1;
         return j;
       },
       "boneIndices[2]: -1 is outside"},
      {"triangles not in threes",
       [](Json j) {
         // Index 0 is itself a valid vertex, which leaves the count as the sole fault.
         j["triangles"].push_back(0);
         return j;
       },
       "not a multiple of 3"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(read_mesh(c.edit(good).dump(), "x", &error), nullptr) << c.change;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.change << ": " << error;
  }
}

}  // namespace
