// Composing a frame: a 200 x 60 screen with a 120 x 50 rich-text grid (16 code units per cell,
// every cell coloured) and two images, handed over and drawn as the ASCII renderer will every
// frame; beside it, in the same run, its parts and floors.
//   build/bench/bench_ui_compose
#include <benchmark/benchmark.h>

#include "frontend/compositor.h"
#include "ui_scene.h"

namespace {

constexpr engine::ScreenSize kScreen{kel::bench::kScreenColumns, kel::bench::kScreenRows};

struct NoScreen : engine::Frontend {
  engine::ScreenSize screen_size() const override { return kScreen; }
  void poll_input(engine::Input&) override {}
  void present(engine::Runtime&) override {}
};

// The whole frame: the grid handed to the label, laid out, and everything composed into cells.
void BM_ComposeGridFrame(benchmark::State& state) {
  engine::ManualClock clock;
  engine::Runtime rt(clock);
  NoScreen screen;
  rt.set_frontend(&screen);
  kel::bench::GridScene scene(rt);
  kel::frontend::Compositor compositor;
  kel::frontend::CellBuffer out;
  for (auto _ : state) {
    scene.submit();
    compositor.compose(rt, kScreen, out);
    benchmark::DoNotOptimize(out.cells().data());
  }
}
BENCHMARK(BM_ComposeGridFrame)->Unit(benchmark::kMicrosecond);

// The label's part: handing over the 97,600 code units and laying them out (no drawing).
void BM_GridSubmitAndLayout(benchmark::State& state) {
  engine::ManualClock clock;
  engine::Runtime rt(clock);
  kel::bench::GridScene scene(rt);
  for (auto _ : state) {
    scene.submit();
    benchmark::DoNotOptimize(scene.text().Layout(kel::bench::kGridColumns, kel::bench::kGridRows).glyphs().data());
  }
}
BENCHMARK(BM_GridSubmitAndLayout)->Unit(benchmark::kMicrosecond);

// Floor: composing the same screen with no UI at all (clear the raster, merge it into cells).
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

// Floor: one plain pass over the grid's code units (the least any per-frame parse must do).
void BM_GridScanFloor(benchmark::State& state) {
  engine::ManualClock clock;
  engine::Runtime rt(clock);
  kel::bench::GridScene scene(rt);
  const auto& units = scene.units();
  for (auto _ : state) {
    uint32_t sum = 0;
    const int32_t* p = units.data();
    benchmark::DoNotOptimize(p);
    for (size_t i = 0, n = units.size(); i < n; ++i) sum += static_cast<uint32_t>(p[i] == '<');
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_GridScanFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
