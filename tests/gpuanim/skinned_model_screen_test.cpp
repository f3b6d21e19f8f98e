// The demo's worm, baked from its glTF file and loaded as a data file names it, drawn headless:
// the CPU reference puts the skinned model on the screen under the UI, and its pose changes as the
// clip plays.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "anim/gltf_baker.h"
#include "engine/content/material.h"
#include "engine/object/random.h"
#include "engine/object/runtime.h"
#include "engine/render/camera.h"
#include "frontend/compositor.h"
#include "gpuanim/baked_animation_format.h"
#include "gpuanim/gpu_animation_controller.h"

namespace {

using K4Engine::GpuAnimation::GpuAnimationController;

constexpr double kFrame = 1.0 / 30;
constexpr uint32_t kWormGreen = 0x8CD94D;  // the model's base colour, 0.55 0.85 0.3

struct Fixture : ::testing::Test {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  kel::frontend::Compositor compositor;
  kel::frontend::CellBuffer cells;
  GpuAnimationController* worm = nullptr;

  void SetUp() override {
    kel::anim::BakeOptions o;
    o.model = std::string(KEL_SOURCE_DIR) + "/examples/demo/models/worm.gltf";
    std::vector<kel::anim::BakedFile> files;
    kel::anim::BakeReport report;
    std::string error;
    ASSERT_TRUE(kel::anim::bake_gltf_files(o, files, report, error)) << error;
    auto file = [&](const std::string& name) {
      for (auto& f : files)
        if (f.name == name) return f.bytes;
      return std::string();
    };
    engine::Random::seed(rt, 11);  // where the looping clip starts
    auto& camera = rt.CreateGameObject("camera").AddComponent<engine::Camera>();
    camera.orthographicSize = 3;
    camera.transform().localPosition = {4, 0.5f, 0};
    auto& go = rt.CreateGameObject("worm");
    go.SetActive(false);
    auto& c = go.AddComponent<GpuAnimationController>();
    c.m_GpuAnimation = kel::gpuanim::read_gpu_animation(file("worm.gpuanim.json"), "worm", &error);
    c.m_Mesh = kel::gpuanim::read_mesh(file("worm.mesh.json"), "worm", &error);
    c.m_Mat = engine::parse_material(file("worm.mat"), "worm", &error);
    c.m_TextureRawData = std::make_shared<engine::TextAsset>("worm_matrices", file("worm_matrices.bytes"));
    go.SetActive(true);
    worm = &c;
  }
  std::string screen() {
    compositor.compose(rt, {40, 12}, cells);
    std::string out;
    for (int y = 0; y < cells.height(); ++y) {
      for (int x = 0; x < cells.width(); ++x) {
        const auto& cell = cells.at(x, y);
        const bool up = cell.fg == kWormGreen && cell.glyph == U'\u2580';
        const bool down = cell.bg == kWormGreen;
        out += up && down ? '#' : up ? '^' : down ? (cell.glyph == U'\u2580' ? '_' : '#') : '.';
      }
      out += '\n';
    }
    return out;
  }
};
using SkinnedModelScreenTest = Fixture;

TEST_F(SkinnedModelScreenTest, TheWormShowsOnTheHeadlessScreenAndMovesAsItsClipPlays) {
  ASSERT_NE(worm->res, nullptr);
  rt.step(kFrame);
  const std::string first = screen();
  const size_t lit = std::count_if(first.begin(), first.end(), [](char ch) { return ch != '.' && ch != '\n'; });
  EXPECT_GT(lit, 20u) << first;
  for (int i = 0; i < 7; ++i) rt.step(kFrame);
  const std::string later = screen();
  EXPECT_NE(later, first) << "wiggle bends the worm:\n" << first << "\n" << later;
  worm->Play("hop");
  rt.step(kFrame);
  const std::string ground = screen();
  for (int i = 0; i < 15; ++i) rt.step(kFrame);
  const std::string high = screen();
  // Half way through the hop the worm is higher: its top row is above the one of the hop's start.
  EXPECT_LT(high.find_first_not_of(".\n"), ground.find_first_not_of(".\n")) << ground << "\n" << high;
}

}  // namespace
