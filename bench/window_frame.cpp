// The window frontend's frame for the 200 x 60 grid screen (2000 x 1200 pixels) on the OpenGL the
// machine has (Mesa's llvmpipe here), against the floor of clearing and swapping the same window:
// BM_WindowFramePaired times the two in alternating batches of frames in one process and reports
// milliseconds per frame for each and the median of the per-pair ratios (the figure to quote).
// Every frame changes 5% of the cells (600), so the cells are packed and uploaded each time.
// Needs a display:
//   xvfb-run -a -s "-screen 0 2048x1280x24" build/bench/bench_window_frame
// bench/window_vs_love.sh runs it and the same grid drawn by LÖVE in one go.
#include <benchmark/benchmark.h>

#if KEL_HAVE_SDL
#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "frontend/window_frontend.h"
#include "ui_scene.h"

namespace {

using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

void BM_WindowFramePaired(benchmark::State& state) {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  kel::bench::GridScene scene{rt};
  kel::frontend::WindowOptions o;
  o.size = {kel::bench::kScreenColumns, kel::bench::kScreenRows};
  std::unique_ptr<kel::frontend::WindowFrontend> window;
  try {
    window = std::make_unique<kel::frontend::WindowFrontend>(o);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    for (auto _ : state) {
    }
    return;
  }
  if (window->screen_size().columns != kel::bench::kScreenColumns ||
      window->screen_size().rows != kel::bench::kScreenRows) {
    state.SkipWithError("the display is smaller than 2000 x 1200 pixels");
    for (auto _ : state) {
    }
    return;
  }
  auto clear = reinterpret_cast<void (*)(unsigned)>(SDL_GL_GetProcAddress("glClear"));
  auto clear_colour = reinterpret_cast<void (*)(float, float, float, float)>(SDL_GL_GetProcAddress("glClearColor"));
  auto finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
  SDL_Window* sdl_window = SDL_GL_GetCurrentWindow();
  constexpr int kBatch = 20;
  constexpr int changed = kel::bench::kScreenColumns * kel::bench::kScreenRows / 20;
  scene.submit();
  window->present(rt);
  std::vector<double> floors, hosts, ratios;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < kBatch; ++i) {
      clear_colour(0, 0, 0, 1);
      clear(0x4000);
      SDL_GL_SwapWindow(sdl_window);
    }
    finish();
    auto t1 = Clock::now();
    Clock::duration host{};
    for (int i = 0; i < kBatch; ++i) {
      scene.change_cells(changed);  // the scene's edit is not the frontend's time
      const auto start = Clock::now();
      scene.submit();
      window->present(rt);
      if (i == kBatch - 1) finish();
      host += Clock::now() - start;
    }
    const double f = std::chrono::duration<double, std::milli>(t1 - t0).count() / kBatch;
    const double h = std::chrono::duration<double, std::milli>(host).count() / kBatch;
    floors.push_back(f);
    hosts.push_back(h);
    ratios.push_back(h / f);
  }
  state.counters["floor_ms_per_frame"] = median(floors);
  state.counters["window_ms_per_frame"] = median(hosts);
  state.counters["ratio_median"] = median(ratios);
  state.SetLabel(window->renderer());
}
BENCHMARK(BM_WindowFramePaired)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace

#endif  // KEL_HAVE_SDL

BENCHMARK_MAIN();
