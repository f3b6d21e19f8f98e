// Scene meshes in the window (Xvfb with Mesa: ctest runs these in frontend.window_xvfb; without a
// display they are skipped): the window draws them with the GPU skinning program under the UI's
// cells, and the picture it shows is the one the CPU raster gives for the same frame.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "anim/gltf_baker.h"
#include "engine/base/logger.h"
#include "engine/content/material.h"
#include "engine/object/random.h"
#include "engine/object/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/gpu_skinning_shader.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader_registry.h"
#include "engine/ui/image.h"
#include "frontend/compositor.h"
#include "frontend/screenshot.h"
#include "frontend/window_frontend.h"
#include "gpuanim/baked_animation_format.h"
#include "gpuanim/gpu_animation_controller.h"
#include "support/demo_package.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/ui_builder.h"

namespace {

bool have_display() {
  const char* d = std::getenv("DISPLAY");
  return kel::frontend::WindowFrontend::built() && d && *d;
}

#define NEED_DISPLAY() \
  if (!have_display()) GTEST_SKIP() << "no display (run under xvfb-run) or no window frontend in this build"

constexpr double kFrame = 1.0 / 30;
constexpr uint32_t kWormGreen = 0x8CD94D;                // the worm's base colour, 0.55 0.85 0.3
constexpr int kRasterPx = kel::frontend::kPngCellWidth;  // a raster pixel: a cell wide, half a cell tall

struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> px;
  uint32_t at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
    return static_cast<uint32_t>(px[i]) << 16 | static_cast<uint32_t>(px[i + 1]) << 8 | px[i + 2];
  }
};

// The frame the CPU path gives: the compositor with its scene raster, as a PNG screenshot.
Picture cpu_picture(engine::Runtime& rt, engine::ScreenSize size) {
  kel::frontend::Compositor compositor;
  kel::frontend::CellBuffer cells;
  compositor.compose(rt, size, cells);
  kel::test::TempDir dir;
  const std::string path = (dir.path() / "cpu.png").string();
  std::string error;
  EXPECT_TRUE(kel::frontend::write_png(cells, path, error)) << error;
  Picture out;
  int n = 0;
  unsigned char* p = stbi_load(path.c_str(), &out.w, &out.h, &n, 3);
  if (p) {
    out.px.assign(p, p + static_cast<size_t>(out.w) * out.h * 3);
    stbi_image_free(p);
  }
  return out;
}

Picture window_picture(kel::frontend::WindowFrontend& window) {
  kel::frontend::WindowPixels px;
  std::string error;
  EXPECT_TRUE(window.read_pixels(px, error)) << error;
  return {px.width, px.height, px.rgb};
}

int channel_difference(uint32_t a, uint32_t b) {
  int worst = 0;
  for (int shift : {0, 8, 16})
    worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
  return worst;
}

std::shared_ptr<engine::Mesh> quad(float half) {
  auto m = std::make_shared<engine::Mesh>("quad");
  m->vertices = {{-half, -half, 0}, {half, -half, 0}, {-half, half, 0}, {half, half, 0}};
  m->uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  m->triangles = {0, 1, 2, 2, 1, 3};
  return m;
}

void add_quad(engine::Runtime& rt, const char* name, engine::Vector3 at, float half, engine::Color color,
              const char* shader = "Unlit/Texture") {
  auto& go = rt.CreateGameObject(name);
  go.transform().localPosition = at;
  go.AddComponent<engine::MeshFilter>().sharedMesh = quad(half);
  auto& r = go.AddComponent<engine::MeshRenderer>();
  r.sharedMaterial = std::make_shared<engine::Material>(shader);
  r.sharedMaterial->color = color;
}

// Quads whose edges fall on raster pixel edges, one nearer than the other, one under an opaque
// image, one under a half-transparent one: the GPU's picture equals the CPU's to the level.
TEST(WindowFrontend, SceneQuadsShowUnderTheUiAsTheCpuRasterDrawsThem) {
  NEED_DISPLAY();
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  // 10 raster pixels tall over 10 units: a unit a raster pixel, the origin at the centre.
  rt.CreateGameObject("camera").AddComponent<engine::Camera>().orthographicSize = 5;
  add_quad(rt, "far red", {-5, 0, 0}, 3, {1, 0, 0, 1});
  add_quad(rt, "near green", {-3, 1, -1}, 2, {0, 1, 0, 1});
  add_quad(rt, "red under the image", {6, 0, 0}, 3, {1, 0, 0, 1});
  add_quad(rt, "blue under the veil", {0, -3, 0}, 2, {0, 0, 1, 1});
  auto& canvas = kel::test::make_canvas(rt);
  kel::test::make_rect(rt, "Cover", canvas, kel::test::at({14, 0}, {6, 10}))
      .gameObject()
      .AddComponent<engine::Image>()
      .set_color({1, 1, 0, 1});
  kel::test::make_rect(rt, "Veil", canvas, kel::test::at({9, 0}, {3, 4}))
      .gameObject()
      .AddComponent<engine::Image>()
      .set_color({1, 1, 1, 0.5f});

  kel::frontend::WindowOptions o;
  o.size = {20, 5};
  kel::frontend::WindowFrontend window(o);
  rt.set_frontend(&window);
  rt.step(kFrame);

  // The window's cells leave the scene out: the GPU drew it.
  const auto& cells = window.frame();
  ASSERT_EQ(cells.width(), 20);
  EXPECT_EQ(cells.at(4, 2).bg, 0u) << "the red quad is not in the window's cells";

  const Picture cpu = cpu_picture(rt, {20, 5});
  const Picture gpu = window_picture(window);
  ASSERT_EQ(gpu.w, cpu.w);
  ASSERT_EQ(gpu.h, cpu.h);
  int worst = 0;
  for (int y = 0; y < gpu.h; ++y)
    for (int x = 0; x < gpu.w; ++x) worst = std::max(worst, channel_difference(gpu.at(x, y), cpu.at(x, y)));
  EXPECT_LE(worst, 2);
  // What the comparison rests on: each layer is there.
  const int mid = kRasterPx / 2;
  EXPECT_EQ(gpu.at(6 * kRasterPx + mid, 4 * kRasterPx + mid), 0x00FF00u) << "the nearer green hides the red";
  EXPECT_EQ(gpu.at(3 * kRasterPx + mid, 7 * kRasterPx + mid), 0xFF0000u);
  EXPECT_EQ(gpu.at(15 * kRasterPx + mid, 5 * kRasterPx + mid), 0xFFFF00u) << "the image covers the red quad";
  EXPECT_LE(channel_difference(gpu.at(10 * kRasterPx + mid, 7 * kRasterPx + mid), 0x8080FFu), 1)
      << "half of the white veil over the blue quad";
}

// A material names its shader in the registry: a registered shader with GLSL draws with its own
// program; one whose GLSL does not build draws unlit, and the log says why.
TEST(WindowFrontend, AMaterialDrawsWithTheRegisteredShaderItNames) {
  NEED_DISPLAY();
  engine::LogCapture log;
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  auto& shaders = engine::ShaderRegistry::of(rt);
  engine::Shader magenta = engine::gpu_skinning_shader();
  magenta.name = "Game/Magenta";
  magenta.fragmentSource = "#version 330 core\nout vec4 colour;\nvoid main() { colour = vec4(1.0, 0.0, 1.0, 1.0); }\n";
  shaders.Register(magenta);
  engine::Shader broken = magenta;
  broken.name = "Game/Broken";
  broken.fragmentSource = "this is not GLSL";
  shaders.Register(broken);
  rt.CreateGameObject("camera").AddComponent<engine::Camera>().orthographicSize = 5;
  add_quad(rt, "own program", {-5, 0, 0}, 3, {1, 0, 0, 1}, "Game/Magenta");
  add_quad(rt, "broken program", {5, 0, 0}, 3, {0, 1, 0, 1}, "Game/Broken");
  kel::frontend::WindowOptions o;
  o.size = {20, 5};
  kel::frontend::WindowFrontend window(o);
  rt.set_frontend(&window);
  rt.step(kFrame);
  rt.step(kFrame);
  const Picture gpu = window_picture(window);
  const int mid = kRasterPx / 2;
  EXPECT_EQ(gpu.at(5 * kRasterPx + mid, 5 * kRasterPx + mid), 0xFF00FFu);
  EXPECT_EQ(gpu.at(15 * kRasterPx + mid, 5 * kRasterPx + mid), 0x00FF00u);
  EXPECT_TRUE(log.contains("the window draws 'Game/Broken' unlit: the shader 'Game/Broken' does not compile"))
      << log.text();
}

// The demo's worm, skinned by the shader while its clip plays: wherever the CPU raster's picture
// is the same over a raster pixel and its neighbours, the window shows that colour there (edges,
// where the GPU's finer pixels cut differently, are left out).
TEST(WindowFrontend, TheSkinnedWormShowsInTheWindowWhereTheCpuRasterPutsIt) {
  NEED_DISPLAY();
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  kel::anim::BakeOptions bake;
  bake.model = std::string(KEL_SOURCE_DIR) + "/examples/demo/models/worm.gltf";
  std::vector<kel::anim::BakedFile> files;
  kel::anim::BakeReport report;
  std::string error;
  ASSERT_TRUE(kel::anim::bake_gltf_files(bake, files, report, error)) << error;
  auto file = [&](const std::string& name) {
    for (auto& f : files)
      if (f.name == name) return f.bytes;
    return std::string();
  };
  engine::Random::seed(rt, 11);
  auto& camera = rt.CreateGameObject("camera").AddComponent<engine::Camera>();
  camera.orthographicSize = 3;
  camera.transform().localPosition = {4, 0.5f, 0};
  auto& go = rt.CreateGameObject("worm");
  go.SetActive(false);
  auto& c = go.AddComponent<K4Engine::GpuAnimation::GpuAnimationController>();
  c.m_GpuAnimation = kel::gpuanim::read_gpu_animation(file("worm.gpuanim.json"), "worm", &error);
  c.m_Mesh = kel::gpuanim::read_mesh(file("worm.mesh.json"), "worm", &error);
  c.m_Mat = engine::parse_material(file("worm.mat"), "worm", &error);
  c.m_TextureRawData = std::make_shared<engine::TextAsset>("worm_matrices", file("worm_matrices.bytes"));
  go.SetActive(true);

  kel::frontend::WindowOptions o;
  o.size = {40, 12};
  kel::frontend::WindowFrontend window(o);
  rt.set_frontend(&window);
  int compared = 0, worm_pixels = 0;
  for (int step = 0; step < 12; ++step) {
    rt.step(kFrame);
    if (step % 4 != 3) continue;
    const Picture cpu = cpu_picture(rt, {40, 12});
    const Picture gpu = window_picture(window);
    ASSERT_EQ(gpu.w, cpu.w);
    ASSERT_EQ(gpu.h, cpu.h);
    const int cols = gpu.w / kRasterPx, rows = gpu.h / kRasterPx;
    for (int ry = 1; ry + 1 < rows; ++ry) {
      for (int rx = 1; rx + 1 < cols; ++rx) {
        const uint32_t want = cpu.at(rx * kRasterPx + kRasterPx / 2, ry * kRasterPx + kRasterPx / 2);
        bool uniform = true;
        for (int dy = -1; dy <= 1 && uniform; ++dy)
          for (int dx = -1; dx <= 1 && uniform; ++dx)
            uniform = cpu.at((rx + dx) * kRasterPx + kRasterPx / 2, (ry + dy) * kRasterPx + kRasterPx / 2) == want;
        if (!uniform) continue;
        ++compared;
        worm_pixels += want != 0;
        const uint32_t got = gpu.at(rx * kRasterPx + kRasterPx / 2, ry * kRasterPx + kRasterPx / 2);
        EXPECT_LE(channel_difference(got, want), 2) << "raster pixel " << rx << "," << ry << " at step " << step;
      }
    }
  }
  EXPECT_GT(compared, 1000);
  EXPECT_GT(worm_pixels, 30) << "the worm's inside is compared, not only the background";
}

// kel run in a window: the PNG it writes is the window's own picture, the worm the GPU drew in it
// (the worm panel, G on the title), not the cells alone.
TEST(WindowFrontend, TheDemoWormPanelShowsTheGpuDrawnWormInTheWindowsScreenshot) {
  NEED_DISPLAY();
  kel::test::TempDir dir;
  const kel::test::DemoPackage demo = kel::test::PackDemo(dir.path());
  ASSERT_FALSE(demo.package.empty()) << demo.error;
  const std::string input = dir.write("input.txt", "frame 40 key g\n");
  const std::string shot = (dir.path() / "window.png").string();
  const auto r = kel::test::run_process({KEL_BINARY, "run", demo.package, "--frontend", "window", "--fixed-dt",
                                         "--frames", "60", "--audio", "null", "--seed", "7", "--data",
                                         (dir.path() / "data").string(), "--screenshot", shot, "--input", input});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  Picture p;
  int n = 0;
  unsigned char* px = stbi_load(shot.c_str(), &p.w, &p.h, &n, 3);
  ASSERT_NE(px, nullptr);
  p.px.assign(px, px + static_cast<size_t>(p.w) * p.h * 3);
  stbi_image_free(px);
  int worm = 0;
  for (int y = 0; y < p.h; ++y)
    for (int x = 0; x < p.w; ++x) worm += p.at(x, y) == kWormGreen;
  EXPECT_GT(worm, 10000) << "pixels of the worm's colour in the window's picture";
}

}  // namespace
