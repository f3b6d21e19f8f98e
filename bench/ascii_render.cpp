// One displayed frame of a 120 x 50 ASCII renderer with 4 motion controllers of 500 glyphs a frame:
// the controllers' updates (Tick), the grid rebuilt, drawn and handed to its label (Render), the
// label's parse and the compositor, each paired with its floor in the same run; and the
// allocations per steady frame (counted with a replaced global operator new), which must be 0 in
// the renderer and the controllers.
//   build/bench/bench_ascii_render
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <vector>

#include "ascii/ascii_grid.h"
#include "ascii/ascii_motion_controller.h"
#include "ascii/ascii_renderer.h"
#include "ascii_scene.h"
#include "engine/object/clock.h"
#include "engine/object/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "frontend/compositor.h"
#include "frontend/headless_frontend.h"
#include "paired.h"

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

constexpr int32_t kColumns = kel::bench::kArtColumns;
constexpr int32_t kRows = kel::bench::kArtRows;
constexpr double kFrame = kel::bench::kArtFrame;

using kel::bench::BenchRenderer;

// A 120 x 50 label filling a 120 x 50 screen, its renderer with four controllers.
struct Scene {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  kel::frontend::HeadlessFrontend screen{{kColumns, kRows}};
  kel::bench::ArtScene art{rt, kel::bench::ArtPicture::Scattered};
  engine::Text* label = &art.label();
  BenchRenderer* renderer = &art.renderer();
  kel::frontend::Compositor compositor;
  kel::frontend::CellBuffer cells;

  Scene() {
    rt.set_frontend(&screen);
    for (int i = 0; i < 3; ++i) Frame();  // warm: every buffer at its size
  }
  // One displayed frame, step by step as the engine runs it.
  void Frame() {
    rt.step(kFrame);
    renderer->Tick();
    renderer->Render();
    Compose();
  }
  void Compose() {
    compositor.compose(rt, {kColumns, kRows}, cells);
    benchmark::DoNotOptimize(cells.cells().data());
  }
};

int64_t Allocations() { return g_allocations.load(std::memory_order_relaxed); }

using kel::bench::Sides;

// Allocations made by the timed operations of a side, for the row's note.
struct AllocationCount {
  int64_t allocations = 0, operations = 0;
  std::string note(const char* whose) const {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%.3g allocations per frame in %s",
                  operations ? static_cast<double>(allocations) / static_cast<double>(operations) : 0.0, whose);
    return buf;
  }
};

// The scene with the renderer's template copied aside for the copy floor.
struct Fixture {
  Scene s;
  std::vector<char16_t> from, to;
  AllocationCount counted;
  bool use_memcpy = true;
  Fixture() {
    const auto t = s.renderer->grid().clearChars();
    from.assign(t.begin(), t.end());
    to.resize(from.size());
    // The floor is the fastest copy on this machine: glibc's memcpy or the renderer's loop.
    auto best = [&](auto copy) {
      double fastest = 1e9;
      for (int round = 0; round < 5; ++round) {
        const double start = kel::bench::Now();
        for (int i = 0; i < 200; ++i) {
          copy();
          benchmark::ClobberMemory();
        }
        fastest = std::min(fastest, kel::bench::Now() - start);
      }
      return fastest;
    };
    const double by_memcpy = best([&] { std::memcpy(to.data(), from.data(), from.size() * sizeof(char16_t)); });
    const double by_loop = best([&] { kel::ascii::CopyUnits(from.data(), to.data(), from.size()); });
    use_memcpy = by_memcpy <= by_loop;
  }
  void copy_template() {
    if (use_memcpy) {
      std::memcpy(to.data(), from.data(), from.size() * sizeof(char16_t));
    } else {
      kel::ascii::CopyUnits(from.data(), to.data(), from.size());
    }
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  std::string copy_note() const {
    return use_memcpy ? "`memcpy`, faster here than the renderer's copy loop"
                      : "the renderer's copy loop, faster here than `memcpy`";
  }
  // One plain pass over the label's code units: the least a parse of the grid must do.
  void scan() {
    const std::u16string_view units = s.label->units();
    uint32_t sum = 0;
    const char16_t* p = units.data();
    benchmark::DoNotOptimize(p);
    for (size_t i = 0, n = units.size(); i < n; ++i) sum += static_cast<uint32_t>(p[i] == '<');
    benchmark::DoNotOptimize(sum);
  }
};

kel::bench::Side copy_floor(std::shared_ptr<Fixture> f) {
  return [f](int64_t n) {
    for (int64_t i = 0; i < n; ++i) f->copy_template();
  };
}

// Render: the template copied over the grid, 4 x 500 glyphs drawn, the grid handed to the label.
KEL_PAIR({.name = "ascii.render",
          .what = "Render: template copied, 2,000 glyphs drawn, grid handed to the label",
          .floor = "one copy of the 189 KiB template",
          .item = "frame",
          .make = [] {
            auto f = std::make_shared<Fixture>();
            return Sides{.floor = copy_floor(f),
                         .path =
                             [f](int64_t n) {
                               const int64_t before = Allocations();
                               for (int64_t i = 0; i < n; ++i) f->s.renderer->Render();
                               f->counted.allocations += Allocations() - before;
                               f->counted.operations += n;
                             },
                         .floor_note = f->copy_note(),
                         .note = [f] { return f->counted.note("the renderer"); }};
          }});

// The label's parse alone: colour tags and glyphs of the whole grid laid into cells. Each
// operation first renders a new grid (untimed), so the layout is made afresh.
KEL_PAIR({.name = "ascii.label_layout",
          .what = "The label's parse of the grid",
          .floor = "one plain pass over the 96,800 code units",
          .item = "frame",
          .make = [] {
            auto f = std::make_shared<Fixture>();
            return Sides{.floor =
                             [f](int64_t n) {
                               for (int64_t i = 0; i < n; ++i) f->scan();
                             },
                         .path =
                             [f](int64_t n) {
                               double timed = 0;
                               for (int64_t i = 0; i < n; ++i) {
                                 f->s.renderer->Render();
                                 const double start = kel::bench::Now();
                                 benchmark::DoNotOptimize(&f->s.label->Layout(kColumns, kRows));
                                 timed += kel::bench::Now() - start;
                               }
                               return timed;
                             }};
          }});

// The compositor alone: the label (120 x 50 glyphs, already laid out, untimed) composed into the
// screen's cells.
KEL_PAIR({.name = "ascii.compose",
          .what = "The compositor (the label's layout made beforehand, untimed)",
          .floor = "`memcpy` of the finished 6,000 cells into the screen buffer",
          .item = "frame",
          .make = [] {
            auto f = std::make_shared<Fixture>();
            auto finished = std::make_shared<kel::frontend::CellBuffer>(f->s.cells);
            auto into = std::make_shared<kel::frontend::CellBuffer>(f->s.cells);
            return Sides{.floor =
                             [finished, into](int64_t n) {
                               for (int64_t i = 0; i < n; ++i) {
                                 std::memcpy(into->cells().data(), finished->cells().data(),
                                             finished->cells().size() * sizeof(kel::frontend::Cell));
                                 benchmark::DoNotOptimize(into->cells().data());
                                 benchmark::ClobberMemory();
                               }
                             },
                         .path =
                             [f](int64_t n) {
                               double timed = 0;
                               for (int64_t i = 0; i < n; ++i) {
                                 f->s.renderer->Render();
                                 benchmark::DoNotOptimize(&f->s.label->Layout(kColumns, kRows));
                                 const int64_t before = Allocations();
                                 const double start = kel::bench::Now();
                                 f->s.Compose();
                                 timed += kel::bench::Now() - start;
                                 f->counted.allocations += Allocations() - before;
                                 f->counted.operations += 1;
                               }
                               return timed;
                             },
                         .note = [f] { return f->counted.note("the compositor"); }};
          }});

// One whole displayed frame: engine step (drawing nothing), Tick, Render, the label's parse and
// the compositor, once each. The allocation count is the renderer's and the controllers' part
// (Tick and Render), which must be 0.
KEL_PAIR({.name = "ascii.frame",
          .what = "The whole frame: step, Tick, Render, parse, compose",
          .floor = "one copy of the 189 KiB template",
          .item = "frame",
          .make = [] {
            auto f = std::make_shared<Fixture>();
            f->s.rt.set_frontend(nullptr);  // composed once, below, not again by the engine's draw
            return Sides{.floor = copy_floor(f),
                         .path =
                             [f](int64_t n) {
                               for (int64_t i = 0; i < n; ++i) {
                                 f->s.rt.step(kFrame);
                                 const int64_t before = Allocations();
                                 f->s.renderer->Tick();
                                 f->s.renderer->Render();
                                 f->counted.allocations += Allocations() - before;
                                 f->s.Compose();
                               }
                               f->counted.operations += n;
                             },
                         .floor_note = f->copy_note(),
                         .note = [f] { return f->counted.note("the renderer and controllers"); }};
          }});

void CountAllocations(benchmark::State& state, int64_t allocations, bool must_be_zero) {
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  if (must_be_zero && allocations != 0) state.SkipWithError("the renderer or a controller allocated in a steady frame");
}

// Parts without a floor. Tick: the 4 controllers' updates, each passing a frame, with the engine
// step that moves time (measured alone below).
void BM_Tick(benchmark::State& state) {
  Scene s;
  s.rt.set_frontend(nullptr);  // the engine step draws nothing here
  int64_t allocations = 0;
  for (auto _ : state) {
    s.rt.step(kFrame);
    const int64_t before = Allocations();
    s.renderer->Tick();
    allocations += Allocations() - before;
  }
  CountAllocations(state, allocations, true);
}
BENCHMARK(BM_Tick);

// The engine frame alone with the renderer unhooked and no frontend drawing: subtract it from
// BM_Tick for the controllers' share.
void BM_EngineStepAlone(benchmark::State& state) {
  Scene s;
  s.rt.set_frontend(nullptr);
  for (auto _ : state) s.rt.step(kFrame);
}
BENCHMARK(BM_EngineStepAlone);

}  // namespace

KEL_BENCH_MAIN()
