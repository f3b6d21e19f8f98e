// CPU skinning, the reference the headless and terminal frontends draw skinned meshes with:
// 1,000 vertices of four bone influences over 30 bones, each frame's bone matrices decoded from
// the half-float matrix texture. Floor: the same 4,000 matrix-vector products with the matrices
// already at hand (no texture reads, no weights bookkeeping).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/base/half_float.h"
#include "engine/content/asset.h"
#include "engine/render/gpu_skinning_reference.h"
#include "paired.h"

namespace {

using kel::bench::Sides;

constexpr int kVertices = 1000, kBones = 30, kFrames = 8;

struct Fixture {
  engine::Mesh mesh;
  std::unique_ptr<engine::Texture2D> texture;
  std::vector<engine::Matrix4x4> matrices;  // the floor's: one frame's bones
  engine::GpuSkinningReference skinning;
  std::vector<engine::Vector3> out;
  int frame = 0;

  Fixture() {
    // The fixed seed repeats the same mesh and texture on every run of a build, so timings from
    // separate runs compare like with like.
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int v = 0; v < kVertices; ++v) {
      mesh.vertices.push_back({u(rng), u(rng), u(rng)});
      engine::BoneWeight w;
      for (int k = 0; k < 4; ++k) {
        w.boneIndex[k] = static_cast<int>(rng() % kBones);
        // Four equal weights sum to 1. The bone indices are drawn independently, so a vertex may
        // name the same bone twice.
        w.weight[k] = 0.25f;
      }
      mesh.boneWeights.push_back(w);
    }
    // Three pixels per bone matrix: 8 * 30 * 3 = 720. The width doubles until its square holds
    // them, 16 * 16 = 256 being too few and 32 * 32 = 1,024 enough; the height then rounds up to
    // 751 / 32 = 23 rows.
    const int pixels = kFrames * kBones * 3;
    int width = 1;
    while (width * width < pixels) width *= 2;
    const int height = (pixels + width - 1) / width;
    // Eight bytes a pixel, for four 16-bit halves.
    std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * 8);
    for (size_t i = 0; i < bytes.size() / 2; ++i) {
      const uint16_t h = engine::float_to_half(u(rng));
      // Low byte first.
      bytes[2 * i] = static_cast<uint8_t>(h & 0xFF);
      bytes[2 * i + 1] = static_cast<uint8_t>(h >> 8);
    }
    texture = std::make_unique<engine::Texture2D>("m", width, height, engine::TextureFormat::RGBAHalf, false, true);
    texture->LoadRawTextureData(bytes);
    // Decoded once, after the upload they read from, so the floor's timed loop has no texture
    // reads.
    for (int b = 0; b < kBones; ++b) matrices.push_back(engine::skinning_bone_matrix(frame_at(0), b));
    // Sized here because floor() writes by index and never grows it.
    out.resize(kVertices);
  }
  // Borrows the texture, so the result must not outlive the fixture.
  engine::SkinningFrame frame_at(int f) const { return {texture.get(), kBones * 3, texture->width(), f, 0}; }
  void floor() {
    for (int v = 0; v < kVertices; ++v) {
      const auto& w = mesh.boneWeights[static_cast<size_t>(v)];
      engine::Vector3 sum{};
      for (int k = 0; k < 4; ++k)
        sum = sum +
              matrices[static_cast<size_t>(w.boneIndex[k])].MultiplyPoint3x4(mesh.vertices[static_cast<size_t>(v)]) *
                  w.weight[k];
      out[static_cast<size_t>(v)] = sum;
    }
    benchmark::DoNotOptimize(out.data());
  }
  void path() {
    skinning.skin(mesh, frame_at(frame), out);
    // Cycles 0 to 7 and back to 0, carrying on across batches, while the floor stays on frame 0.
    frame = (frame + 1) % kFrames;
    benchmark::DoNotOptimize(out.data());
  }
};

KEL_PAIR(
    {.name = "gpuanim.cpu_skinning",
     .what =
         "CPU skinning reference: 30 bone matrices decoded from the half-float texture, 1,000 vertices x 4 influences",
     .floor = "the 4,000 matrix-vector products with the matrices at hand",
     .item = "frame",
     .make = [] {
       // Both sides share one fixture and its output buffer, so they must run in turns, never at
       // once.
       auto f = std::make_shared<Fixture>();
       return Sides{.floor =
                        [f](int64_t n) {
                          for (int64_t i = 0; i < n; ++i) f->floor();
                        },
                    .path =
                        [f](int64_t n) {
                          for (int64_t i = 0; i < n; ++i) f->path();
                        }};
     }});

}  // namespace

KEL_BENCH_MAIN()
