// Composing a frame: a 200 x 60 screen with a 120 x 50 rich-text grid (16 code units per cell,
// every cell coloured) and two images, handed over and drawn as the ASCII renderer will every
// frame; each paired with its floor in the same run.
//   build/bench/bench_ui_compose
#include <benchmark/benchmark.h>

#include "frontend/compositor.h"
#include "paired.h"
#include "ui_scene.h"

namespace {

constexpr engine::ScreenSize kScreen{kel::bench::kScreenColumns, kel::bench::kScreenRows};

struct NoScreen : engine::Frontend {
  engine::ScreenSize screen_size() const override { return kScreen; }
  void poll_input(engine::Input&) override {}
  void present(engine::Runtime&) override {}
};

using kel::bench::Sides;

// A screen with the grid scene; both sides of a pair share it.
struct Screen {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  NoScreen screen;
  kel::bench::GridScene scene{rt};
  kel::frontend::Compositor compositor;
  kel::frontend::CellBuffer out;
  Screen() { rt.set_frontend(&screen); }
  // The floor: one plain pass over the grid's code units (the least any per-frame parse must do).
  void scan() {
    const auto& units = scene.units();
    uint32_t sum = 0;
    const int32_t* p = units.data();
    benchmark::DoNotOptimize(p);
    for (size_t i = 0, n = units.size(); i < n; ++i) sum += static_cast<uint32_t>(p[i] == '<');
    benchmark::DoNotOptimize(sum);
  }
};

kel::bench::Side scan_side(std::shared_ptr<Screen> s) {
  return [s](int64_t n) {
    for (int64_t i = 0; i < n; ++i) s->scan();
  };
}

// The whole frame: the grid handed to the label, laid out, and everything composed into cells.
KEL_PAIR({.name = "ui.grid_frame",
          .what = "One frame: the grid handed to the label, laid out, everything composed into cells",
          .floor = "one plain pass over the 97,600 code units",
          .item = "frame",
          .make = [] {
            auto s = std::make_shared<Screen>();
            return Sides{.floor = scan_side(s), .path = [s](int64_t n) {
                           for (int64_t i = 0; i < n; ++i) {
                             s->scene.submit();
                             s->compositor.compose(s->rt, kScreen, s->out);
                             benchmark::DoNotOptimize(s->out.cells().data());
                           }
                         }};
          }});

// The label's part: handing over the 97,600 code units and laying them out (no drawing).
KEL_PAIR({.name = "ui.grid_submit_layout",
          .what = "The label's part alone: hand-over and layout",
          .floor = "one plain pass over the 97,600 code units",
          .item = "frame",
          .make = [] {
            auto s = std::make_shared<Screen>();
            return Sides{
                .floor = scan_side(s), .path = [s](int64_t n) {
                  for (int64_t i = 0; i < n; ++i) {
                    s->scene.submit();
                    benchmark::DoNotOptimize(
                        s->scene.text().Layout(kel::bench::kGridColumns, kel::bench::kGridRows).glyphs().data());
                  }
                }};
          }});

// A part without a floor: composing the same screen with no UI at all (clear the raster, merge it into cells).
void BM_ComposeEmptyScreen(benchmark::State& state) {
  engine::ManualClock clock;
  engine::Runtime rt(clock);
  NoScreen screen;
  rt.set_frontend(&screen);
  kel::frontend::Compositor compositor;
  kel::frontend::CellBuffer out;
  for (auto _ : state) {
    compositor.compose(rt, kScreen, out);
    benchmark::DoNotOptimize(out.cells().data());
  }
}
BENCHMARK(BM_ComposeEmptyScreen)->Unit(benchmark::kMicrosecond);

}  // namespace

KEL_BENCH_MAIN()
