// The skinning shader on a real OpenGL (Xvfb with Mesa: ctest runs these as part of
// frontend.window_xvfb; without a display they are skipped): the positions it gives, read back
// through transform feedback, equal the CPU reference's for every frame of every clip.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "anim/gltf_baker.h"
#include "engine/render/gpu_skinning_reference.h"
#include "frontend/gpu_skinning_gl.h"
#include "frontend/window_frontend.h"
#include "gpuanim/baked_animation_format.h"
#include "gpuanim/gpu_animation_controller.h"
#include "support/gpu_animation_fixture.h"

namespace {

// Skins one baked mesh with the shader and with the CPU code, and bounds the largest difference in
// a coordinate. Each test asks have_display() first, then opens a small window, since
// GpuSkinningGl gets its OpenGL functions from that window. largest_difference() uploads the
// matrix texture once and then walks clips and frames. It also hands back how many frames it
// compared and how far the mesh moved, so a loop over nothing or a mesh at rest cannot pass as
// agreement.
bool have_display() {
  const char* d = std::getenv("DISPLAY");
  // An empty DISPLAY counts as none, just like an unset one; the null test has to come before *d.
  return kel::frontend::WindowFrontend::built() && d && *d;
}

// An absolute bound in mesh units, applied to x, y and z separately rather than to the distance
// between points.
constexpr float kTolerance = 1e-4f;

// Every frame of every clip of `baked` through both paths; the largest difference seen.
float largest_difference(kel::frontend::GpuSkinningGl& gpu, const kel::test::BakedAnimation& baked, int& frames,
                         float& moved) {
  using K4Engine::GpuAnimation::GpuAnimationController;
  const auto& anim = *baked.animation;
  engine::Texture2D texture(GpuAnimationController::kTextureName, anim.textureWidth, anim.textureHeight,
                            engine::TextureFormat::RGBAHalf, false, true);
  EXPECT_TRUE(texture.LoadRawTextureData(baked.raw->bytes()));
  std::string error;
  // The upload has to precede the first gpu.skin(), which otherwise returns nothing. One upload
  // serves every clip, as each frame says where its clip lies in the texture.
  EXPECT_TRUE(gpu.upload(texture, error)) << error;
  engine::GpuSkinningReference cpu;
  float worst = 0;
  for (const auto& clip : anim.clips) {
    for (int f = 0; f < clip.FrameCount(); ++f) {
      // f starts again at 0 in each clip; splitIdxInPixels is what tells frame 0 of one clip from
      // frame 0 of the next. The second value is three per bone, so 4 bones give 12.
      engine::SkinningFrame frame{&texture, static_cast<int>(anim.bones.size() * 3), anim.textureWidth, f,
                                  clip.splitIdxInPixels};
      std::vector<engine::Vector3> expected;
      EXPECT_TRUE(cpu.skin(*baked.mesh, frame, expected));
      const auto got = gpu.skin(*baked.mesh, frame, error);
      // EXPECT, as gtest's ASSERT macros need a function returning void. The run goes on after a
      // mismatch, which is why the loop below stops at the shorter of the two vectors.
      EXPECT_EQ(got.size(), expected.size()) << error;
      for (size_t i = 0; i < got.size() && i < expected.size(); ++i) {
        const engine::Vector3 bind = baked.mesh->vertices[i];
        // Measured on the CPU result against the unskinned vertex, in x and y; a mesh moving along
        // z alone would leave this at 0.
        moved = std::max({moved, std::fabs(expected[i].x - bind.x), std::fabs(expected[i].y - bind.y)});
        worst = std::max({worst, std::fabs(got[i].x - expected[i].x), std::fabs(got[i].y - expected[i].y),
                          std::fabs(got[i].z - expected[i].z)});
      }
      ++frames;
    }
  }
  return worst;
}

TEST(WindowFrontend, TheSkinningShaderMovesVerticesAsTheCpuReferenceDoes) {
  if (!have_display()) GTEST_SKIP() << "no display (run under xvfb-run) or no window frontend in this build";
  kel::frontend::WindowOptions options;
  options.size = {20, 10};
  kel::frontend::WindowFrontend window(options);
  // Declared after the window, so it is destroyed first, while the window it took its functions
  // from still exists.
  kel::frontend::GpuSkinningGl gpu(window.gl_lookup());
  const auto baked = kel::test::make_baked_animation(
      "gl", {{"once", 1.0f, 30, engine::WrapMode::Once}, {"loop", 0.5f, 24, engine::WrapMode::Loop}}, 5);
  int frames = 0;
  float moved = 0;
  const float worst = largest_difference(gpu, baked, frames, moved);
  // Duration times rate: 1.0 s at 30 gives 30 frames, 0.5 s at 24 gives 12.
  EXPECT_EQ(frames, 30 + 12);
  EXPECT_GT(moved, 0.5f) << "the bones move the mesh, so agreeing says something";
  EXPECT_LE(worst, kTolerance);
  std::printf("largest difference GPU - CPU over %d frames: %g\n", frames, static_cast<double>(worst));
}

// The demo's worm, baked from its glTF file as kel pack bakes it: every frame of both clips.
TEST(WindowFrontend, TheSkinningShaderMovesTheDemoWormAsTheCpuReferenceDoes) {
  if (!have_display()) GTEST_SKIP() << "no display (run under xvfb-run) or no window frontend in this build";
  kel::anim::BakeOptions o;
  o.model = std::string(KEL_SOURCE_DIR) + "/examples/demo/models/worm.gltf";
  std::vector<kel::anim::BakedFile> files;
  kel::anim::BakeReport report;
  std::string error;
  ASSERT_TRUE(kel::anim::bake_gltf_files(o, files, report, error)) << error;
  kel::test::BakedAnimation baked;
  // The baker returns its files in memory, picked here by name. A renamed or absent file leaves
  // its pointer null, which the ASSERT below catches before anything is dereferenced.
  for (const auto& f : files) {
    if (f.name == "worm.gpuanim.json") baked.animation = kel::gpuanim::read_gpu_animation(f.bytes, "worm", &error);
    if (f.name == "worm.mesh.json") baked.mesh = kel::gpuanim::read_mesh(f.bytes, "worm", &error);
    if (f.name == "worm_matrices.bytes") baked.raw = std::make_shared<engine::TextAsset>("worm_matrices", f.bytes);
  }
  ASSERT_TRUE(baked.animation && baked.mesh && baked.raw) << error;
  kel::frontend::WindowOptions options;
  options.size = {20, 10};
  kel::frontend::WindowFrontend window(options);
  kel::frontend::GpuSkinningGl gpu(window.gl_lookup());
  int frames = 0;
  float moved = 0;
  const float worst = largest_difference(gpu, baked, frames, moved);
  EXPECT_EQ(frames, 60);
  EXPECT_GT(moved, 0.5f);
  EXPECT_LE(worst, kTolerance);
  std::printf("the worm, largest difference GPU - CPU over %d frames: %g\n", frames, static_cast<double>(worst));
}

TEST(WindowFrontend, TheSkinningShaderRefusesWhatItCannotRead) {
  if (!have_display()) GTEST_SKIP() << "no display (run under xvfb-run) or no window frontend in this build";
  kel::frontend::WindowOptions options;
  options.size = {20, 10};
  kel::frontend::WindowFrontend window(options);
  kel::frontend::GpuSkinningGl gpu(window.gl_lookup());
  std::string error;
  engine::Mesh unweighted;
  unweighted.vertices = {{0, 0, 0}};
  // The mesh has no weights either, but the absent texture is what gets reported.
  EXPECT_TRUE(gpu.skin(unweighted, {}, error).empty());
  EXPECT_EQ(error, "no matrix texture was uploaded");
  // Four colours fill the 2 x 2 texture, so it is refused for its format and not for being empty.
  const engine::Texture2D bytes("rgba8", 2, 2, std::vector<engine::Color32>(4));
  EXPECT_FALSE(gpu.upload(bytes, error));
  EXPECT_EQ(error, "the matrix texture must be a non-empty RGBAHalf texture");
}

}  // namespace
