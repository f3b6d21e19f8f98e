// kel anim bake on real glTF files: the demo's worm bakes into files the runtime reads back, and
// models it cannot bake are clear errors of the command.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "anim/gltf_baker.h"
#include "engine/base/files.h"
#include "engine/content/zip_archive.h"
#include "gpuanim/baked_animation_format.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kel::test::run_process;

// Runs kel anim bake and kel pack as child processes and then reads their output with the
// runtime's own readers, so the writer and the readers are checked against each other. The worm
// model is baked directly in the first test and through a packed source tree in the last. The
// middle test covers the failures, where the exit code, the text on stderr and the absence of
// output all count.
const std::string kWorm = std::string(KEL_SOURCE_DIR) + "/examples/demo/models/worm.gltf";

// The stream is a temporary that closes at the end of the statement, so the file is complete
// before a child process opens it. Binary mode keeps the bytes as given.
void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

TEST(AnimBake, TheDemoWormBakesIntoFilesTheRuntimeReads) {
  kel::test::TempDir dir("bake");
  auto r = run_process({KEL_BINARY, "anim", "bake", kWorm, "-o", (dir.path() / "out").string()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find("baked worm: 4 bones"), std::string::npos) << r.out;
  const fs::path out = dir.path() / "out";
  std::string error;
  // A file that cannot be read becomes empty text, so a missing output shows up as a null result
  // with the reader's error instead of a crash here.
  auto anim = kel::gpuanim::read_gpu_animation(engine::read_file((out / "worm.gpuanim.json").string()).value_or(""),
                                               "worm", &error);
  ASSERT_NE(anim, nullptr) << error;
  // This must stop the test on failure, since the loop and the checks below index both clips.
  ASSERT_EQ(anim->clips.size(), 2u);
  struct Clip {
    const char* name;
    engine::WrapMode mode;
    int frames;
  };
  const Clip clips[] = {{"wiggle", engine::WrapMode::Loop, 30}, {"hop", engine::WrapMode::Once, 30}};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(anim->clips[i].name, clips[i].name);
    EXPECT_EQ(anim->clips[i].wrapMode, clips[i].mode) << clips[i].name;
    EXPECT_EQ(anim->clips[i].FrameCount(), clips[i].frames) << clips[i].name;
  }
  // Clip offsets are counted in pixels: 30 frames of the first clip, times 4 bones, times 3 pixels
  // for each bone, puts the second clip at 360.
  EXPECT_EQ(anim->clips[1].splitIdxInPixels, 30 * 4 * 3) << "the second clip's frames follow the first's";
  EXPECT_EQ(anim->bones.size(), 4u);
  // A parent index of -1 marks a bone without a parent.
  EXPECT_EQ(anim->bones[0].parentBoneIdx, -1);
  EXPECT_EQ(anim->bones[3].parentBoneIdx, 2);
  auto mesh =
      kel::gpuanim::read_mesh(engine::read_file((out / "worm.mesh.json").string()).value_or(""), "worm", &error);
  ASSERT_NE(mesh, nullptr) << error;
  EXPECT_EQ(mesh->vertexCount(), 34);
  // The argument is the bone count found above, and an empty string means that no problem was
  // found.
  EXPECT_EQ(mesh->validate(4), "");
  // The matrices file holds 8 bytes for each pixel of the texture and nothing more. The sizes are
  // widened before they are multiplied.
  EXPECT_EQ(fs::file_size(out / "worm_matrices.bytes"),
            static_cast<uintmax_t>(anim->textureWidth) * static_cast<uintmax_t>(anim->textureHeight) * 8);
  EXPECT_TRUE(fs::exists(out / "worm.mat"));
  EXPECT_TRUE(fs::exists(out / "worm.prefab"));
}

TEST(AnimBake, ModelsItCannotBakeAreClearErrors) {
  kel::test::TempDir dir("bake-bad");
  const std::string no_skin = R"({"asset": {"version": "2.0"}, "nodes": [{"name": "a"}], "scenes": [{"nodes": [0]}]})";
  // This model has a skin with one joint, so it gets past the skin check and fails on the missing
  // animation.
  const std::string no_animation =
      R"({"asset": {"version": "2.0"}, "nodes": [{"name": "root"}], "skins": [{"joints": [0]}], "scenes": [{"nodes": [0]}]})";
  struct Case {
    const char* file;
    std::string text;
    const char* says;
  };
  const Case cases[] = {
      {"flat.gltf", no_skin, "has no skin: baking needs a mesh skinned to bones"},
      {"still.gltf", no_animation, "has no animation: baking samples animations into frames"},
      {"junk.gltf", "{ not json", "cannot read"},
  };
  for (const auto& c : cases) {
    const fs::path model = dir.path() / c.file;
    write(model, c.text);
    auto r = run_process({KEL_BINARY, "anim", "bake", model.string(), "-o", (dir.path() / "out").string()});
    EXPECT_EQ(r.exit_code, 1) << c.file;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.file << ": " << r.err;
    EXPECT_NE(r.err.find(c.file), std::string::npos) << "the message names the model: " << r.err;
  }
  // The three runs share this output folder, so one check after the loop covers them: a failed
  // bake must not even create the folder.
  EXPECT_FALSE(fs::exists(dir.path() / "out")) << "nothing is written for a model that fails";
  auto missing = run_process({KEL_BINARY, "anim", "bake", (dir.path() / "none.gltf").string(), "-o", "x"});
  EXPECT_EQ(missing.exit_code, 1);
  EXPECT_NE(missing.err.find("cannot read"), std::string::npos) << missing.err;
  auto usage = run_process({KEL_BINARY, "anim", "bake", kWorm});
  EXPECT_EQ(usage.exit_code, 2);
  EXPECT_NE(usage.err.find("bake needs -o DIR"), std::string::npos) << usage.err;
}

TEST(AnimBake, PackBakesTheSourcesModelsIntoTheirBundle) {
  kel::test::TempDir dir("bake-pack");
  const fs::path source = dir.path() / "game";
  fs::create_directories(source / "models");
  fs::create_directories(source / "bundles" / "texts");
  write(source / "bundles" / "texts" / "hello.txt", "hello");
  fs::copy_file(kWorm, source / "models" / "worm.gltf");
  auto r = run_process({KEL_BINARY, "pack", source.string(), "-o", (dir.path() / "pkg").string()});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  std::string error;
  auto zip =
      engine::ZipArchive::Open((dir.path() / "pkg" / "StreamingAssets" / "gpuanim" / "b_models").string(), &error);
  ASSERT_NE(zip, nullptr) << error;
  for (const char* file : {"worm.gpuanim.json", "worm.mesh.json", "worm_matrices.bytes", "worm.mat", "worm.prefab"})
    EXPECT_TRUE(zip->contains(file)) << file;

  // The good worm.gltf is still in place, so this shows that one bad model fails the whole pack.
  write(source / "models" / "broken.gltf", R"({"asset": {"version": "2.0"}, "nodes": [{}]})");
  auto bad = run_process({KEL_BINARY, "pack", source.string(), "-o", (dir.path() / "pkg2").string()});
  EXPECT_NE(bad.exit_code, 0);
  EXPECT_NE(bad.err.find("broken.gltf has no skin"), std::string::npos) << bad.err;
}

}  // namespace
