// One displayed frame of a 120 x 50 ASCII renderer with 4 motion controllers of 500 glyphs a frame:
// the controllers' updates, the grid rebuilt and drawn, beside the floor of copying the template
// once in the same run; and the allocations per steady frame (counted with a replaced global
// operator new), which must be 0.
//   build/bench/bench_ascii_render
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "ascii/ascii_grid.h"
#include "ascii/ascii_motion_controller.h"
#include "engine/clock.h"
#include "engine/runtime.h"
#include "motion/motion_writer.h"

// Every allocation of the program passes here while counting is on.
namespace {
std::atomic<int64_t> g_allocations{0};
}  // namespace

// Out of line, so the compiler does not pair a replaced new with a free it can see.
[[gnu::noinline]] void* operator new(size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](size_t size) { return operator new(size); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

constexpr int32_t kColumns = 120;
constexpr int32_t kRows = 50;
constexpr int kControllers = 4;
constexpr int kGlyphs = 500;
constexpr double kFrame = 1.0 / 30;

std::u16string Template() {
  std::u16string row_end(16, u' ');
  row_end[15] = u'\n';
  std::u16string out;
  for (int32_t y = 0; y < kRows; ++y) {
    for (int32_t x = 0; x < kColumns; ++x) out += u"<color=#808080> ";
    out += row_end;
  }
  return out;
}

// Three frames of 500 glyphs each at random cells, delay 0: every update passes a frame, the
// controllers' busiest steady state.
MotionProRef Motion(unsigned seed) {
  std::mt19937 rng(seed);
  kel::motion::Art art;
  art.clips.push_back({"Idle", {}});
  for (int f = 0; f < 3; ++f) {
    kel::motion::ArtFrame frame;
    frame.delay = 0;
    frame.width = 60;
    frame.height = 30;
    for (int i = 0; i < kGlyphs; ++i) {
      kel::motion::ArtCell cell;
      cell.x = static_cast<int32_t>(rng() % 60);
      cell.y = static_cast<int32_t>(rng() % 30);
      cell.glyph = static_cast<char16_t>('!' + rng() % 90);
      static const char* const kColors[] = {"FF0000", "00FF00", "3366CC", "FFFFFF", "ABCDEF"};
      cell.color = kColors[rng() % 5];
      frame.cells.push_back(cell);
    }
    art.clips[0].frames.push_back(std::move(frame));
  }
  return MotionProHelper::FromBytes(kel::motion::WriteMotion(art));
}

struct Scene {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  ascii::ASCIIGrid grid;
  std::vector<ASCIIMotionController> controllers{kControllers};

  Scene() {
    grid.SetTemplate(Template(), kColumns, kRows);
    for (int i = 0; i < kControllers; ++i) {
      ASCIIMotionController& c = controllers[i];
      c.Init("bench", Motion(static_cast<unsigned>(i + 1)));
      c.SetLoop(true);
      c.SetPosition(i * 25, i * 5);
      c.PlayWithIndex(0);
    }
    for (int i = 0; i < 3; ++i) Frame();  // warm: every buffer at its size
  }
  void Tick() {
    for (auto& c : controllers) c.Update();
  }
  void Render() {
    grid.ResetFromTemplate();
    for (const auto& c : controllers) c.Renderer(grid, grid.columns(), grid.rows());
    benchmark::DoNotOptimize(grid.renderChars().data());
  }
  void Frame() {
    rt.step(kFrame);
    Tick();
    Render();
  }
};

// The floor: one copy of the 120 x 50 template (96,800 code units, 378 KiB) with the renderer's copy loop.
void BM_TemplateCopyFloor(benchmark::State& state) {
  Scene s;
  const auto from = s.grid.clearChars();
  std::vector<int32_t> to(from.size());
  for (auto _ : state) {
    ascii::CopyInt32(from.data(), to.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(from.size() * sizeof(int32_t)));
}
BENCHMARK(BM_TemplateCopyFloor);

// The same copy with memcpy, for comparison with the loop the renderer uses.
void BM_TemplateMemcpy(benchmark::State& state) {
  Scene s;
  const auto from = s.grid.clearChars();
  std::vector<int32_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(int32_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(from.size() * sizeof(int32_t)));
}
BENCHMARK(BM_TemplateMemcpy);

// Render: the template copied over the grid and 4 x 500 glyphs drawn.
void BM_Render(benchmark::State& state) {
  Scene s;
  for (auto _ : state) s.Render();
}
BENCHMARK(BM_Render);

// Tick: the 4 controllers' updates (each passes a frame), with the engine frame that moves time.
void BM_TickWithEngineStep(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    s.rt.step(kFrame);
    s.Tick();
  }
}
BENCHMARK(BM_TickWithEngineStep);

// The engine frame alone (no behaviours): subtract it from the above for the controllers' share.
void BM_EngineStepAlone(benchmark::State& state) {
  Scene s;
  for (auto _ : state) s.rt.step(kFrame);
}
BENCHMARK(BM_EngineStepAlone);

// A whole displayed frame, and the allocations made by the controllers and the renderer in it.
void BM_Frame(benchmark::State& state) {
  Scene s;
  int64_t allocations = 0;
  for (auto _ : state) {
    s.rt.step(kFrame);
    const int64_t before = g_allocations.load(std::memory_order_relaxed);
    s.Tick();
    s.Render();
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  if (allocations != 0) state.SkipWithError("the renderer or a controller allocated in a steady frame");
}
BENCHMARK(BM_Frame);

}  // namespace

BENCHMARK_MAIN();
