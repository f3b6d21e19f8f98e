// The compositor's triangle rasteriser: 1,000 UI triangles (500 quads of 8 x 6 units, tiling a
// 200 x 60 screen's 200 x 120 pixels exactly once) with interpolated vertex colours, drawn
// textured (a 16 x 16 sprite sampled per pixel) or plain, each paired with the floor of filling
// the same 24,000 pixels once in the same run.
//   build/bench/bench_ui_triangles
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/base/color.h"
#include "engine/object/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "frontend/compositor.h"
#include "paired.h"

namespace {

constexpr engine::ScreenSize kScreen{200, 60};
constexpr int kQuadsX = 25, kQuadsY = 20;  // 8 x 6 units each
constexpr int kPixels = 200 * 120;

struct NoScreen : engine::Frontend {
  engine::ScreenSize screen_size() const override { return kScreen; }
  void poll_input(engine::Input&) override {}
  void present(engine::Runtime&) override {}
};

// An image whose mesh is the grid of triangles, every corner its own colour.
class TriangleField : public engine::Image {
 protected:
  void OnPopulateMesh(engine::VertexHelper& vh) override {
    vh.Clear();
    const float w = 200.0f / kQuadsX, h = 120.0f / kQuadsY;
    for (int j = 0; j < kQuadsY; ++j) {
      for (int i = 0; i < kQuadsX; ++i) {
        const int start = vh.currentVertCount();
        for (int k = 0; k < 4; ++k) {
          const float x = (i + (k == 2 || k == 3)) * w, y = (j + (k == 1 || k == 2)) * h;
          const auto c = static_cast<uint8_t>((i * 37 + j * 11 + k * 60) & 0xFF);
          vh.AddVert({x, y, 0}, engine::Color32{c, static_cast<uint8_t>(255 - c), 128, 255}, {x / 200.0f, y / 120.0f});
        }
        vh.AddTriangle(start, start + 1, start + 2);
        vh.AddTriangle(start + 2, start + 3, start);
      }
    }
  }
};

struct Screen {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  NoScreen screen;
  kel::frontend::Compositor compositor;
  kel::frontend::CellBuffer out;
  std::vector<uint32_t> raster = std::vector<uint32_t>(kPixels);
  TriangleField* field = nullptr;

  explicit Screen(bool textured) {
    rt.set_frontend(&screen);
    auto& canvas = rt.CreateGameObject("Canvas", nullptr, std::make_unique<engine::RectTransform>());
    canvas.AddComponent<engine::Canvas>();
    auto& go = rt.CreateGameObject("Field", &canvas.transform(), std::make_unique<engine::RectTransform>());
    auto& r = static_cast<engine::RectTransform&>(go.transform());
    r.anchorMin = r.anchorMax = r.pivot = {0, 0};
    r.sizeDelta = {200, 120};
    field = &go.AddComponent<TriangleField>();
    if (textured) {
      std::vector<engine::Color32> px(16 * 16);
      for (size_t i = 0; i < px.size(); ++i) px[i] = {static_cast<uint8_t>(i * 5), 200, static_cast<uint8_t>(i), 255};
      auto tex = std::make_shared<engine::Texture2D>("t", 16, 16, std::move(px));
      field->set_sprite(std::make_shared<engine::Sprite>("t", tex, engine::Rect{0, 0, 16, 16}));
    }
    compositor.compose(rt, kScreen, out);  // builds the mesh once; frames then draw it
  }
  // The floor: every pixel the triangles cover, written once.
  void fill(uint32_t colour) {
    uint32_t* p = raster.data();
    benchmark::DoNotOptimize(p);
    std::fill(p, p + kPixels, colour);
    benchmark::ClobberMemory();
  }
};

kel::bench::Sides sides(bool textured) {
  auto s = std::make_shared<Screen>(textured);
  return {.floor =
              [s](int64_t n) {
                for (int64_t i = 0; i < n; ++i) s->fill(static_cast<uint32_t>(i));
              },
          .path =
              [s](int64_t n) {
                for (int64_t i = 0; i < n; ++i) {
                  s->compositor.compose(s->rt, kScreen, s->out);
                  benchmark::DoNotOptimize(s->out.cells().data());
                }
              },
          .note =
              [s] {
                // A check that the frame was drawn: the grid's vertex count.
                return std::to_string(s->field->mesh().currentVertCount() / 4 * 2) + " triangles";
              }};
}

KEL_PAIR({.name = "ui.triangles_textured",
          .what = "A frame of 1,000 textured UI triangles over a 200 x 60 screen, composed into cells",
          .floor = "filling the same 24,000 pixels once",
          .item = "frame",
          .make = [] { return sides(true); }});

KEL_PAIR({.name = "ui.triangles_plain",
          .what = "A frame of 1,000 vertex-coloured UI triangles over a 200 x 60 screen, composed into cells",
          .floor = "filling the same 24,000 pixels once",
          .item = "frame",
          .make = [] { return sides(false); }});

}  // namespace

KEL_BENCH_MAIN()
