// One displayed frame of a 120 x 50 ASCII renderer with 4 motion controllers of 500 glyphs a frame:
// the controllers' updates (Tick), the grid rebuilt, drawn and handed to its label (Render), the
// label's parse and the compositor, beside the floor of copying the template once in the same run;
// and the allocations per steady frame (counted with a replaced global operator new), which must
// be 0 in the renderer and the controllers.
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
#include "ascii/ascii_renderer.h"
#include "engine/object/clock.h"
#include "engine/object/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "frontend/compositor.h"
#include "frontend/headless_frontend.h"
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
  const std::u16string row_end = u"<color=#FFFFFF>\n";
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

// A renderer whose steps the benchmark calls itself (or lets the engine call, when hooked).
class BenchRenderer : public ASCIIRenderer {
 public:
  bool hooked = false;
  void Update() override {
    if (hooked) Tick();
  }
  void LateUpdate() override {
    if (hooked) Render();
  }
  using ASCIIRenderer::Render;
  using ASCIIRenderer::Tick;
  void Add(std::shared_ptr<ASCIIMotionController> c) { m_ControllerList.push_back(std::move(c)); }
};

// A 120 x 50 label filling a 120 x 50 screen, its renderer with four controllers.
struct Scene {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  kel::frontend::HeadlessFrontend screen{{kColumns, kRows}};
  engine::Text* label = nullptr;
  BenchRenderer* renderer = nullptr;
  kel::frontend::Compositor compositor;
  kel::frontend::CellBuffer cells;

  Scene() {
    rt.set_frontend(&screen);
    auto& canvas_go = rt.CreateGameObject("Canvas", nullptr, std::make_unique<engine::RectTransform>());
    canvas_go.AddComponent<engine::Canvas>();
    auto& art = rt.CreateGameObject("Art", &canvas_go.transform(), std::make_unique<engine::RectTransform>());
    auto& rect = static_cast<engine::RectTransform&>(art.transform());
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    label = &art.AddComponent<engine::Text>();
    label->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    label->verticalOverflow = engine::VerticalWrapMode::Overflow;
    label->SetText(Template());
    auto made = std::make_unique<BenchRenderer>();
    made->xAmount = kColumns;
    made->yAmount = kRows;
    renderer = made.get();
    art.AddComponent(std::move(made));
    for (int i = 0; i < kControllers; ++i) {
      auto c = std::make_shared<ASCIIMotionController>();
      c->Init("bench", Motion(static_cast<unsigned>(i + 1)));
      c->SetLoop(true);
      c->SetPosition(i * 25, i * 5);
      c->PlayWithIndex(0);
      renderer->Add(std::move(c));
    }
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

void CountAllocations(benchmark::State& state, int64_t allocations, bool must_be_zero) {
  state.counters["allocs_per_frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
  if (must_be_zero && allocations != 0) state.SkipWithError("the renderer or a controller allocated in a steady frame");
}

// The floor: one copy of the 120 x 50 template (96,800 code units, 189 KiB) with the renderer's
// copy loop.
void BM_TemplateCopyFloor(benchmark::State& state) {
  Scene s;
  const auto from = s.renderer->grid().clearChars();
  std::vector<char16_t> to(from.size());
  for (auto _ : state) {
    kel::ascii::CopyUnits(from.data(), to.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(from.size() * sizeof(char16_t)));
}
BENCHMARK(BM_TemplateCopyFloor);

// The same copy with memcpy, for comparison with the loop the renderer uses.
void BM_TemplateMemcpy(benchmark::State& state) {
  Scene s;
  const auto from = s.renderer->grid().clearChars();
  std::vector<char16_t> to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * sizeof(char16_t));
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(from.size() * sizeof(char16_t)));
}
BENCHMARK(BM_TemplateMemcpy);

// Tick: the 4 controllers' updates, each passing a frame, with the engine step that moves time
// (measured alone below).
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

// Render: the template copied over the grid, 4 x 500 glyphs drawn, the grid handed to the label.
void BM_Render(benchmark::State& state) {
  Scene s;
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = Allocations();
    s.renderer->Render();
    allocations += Allocations() - before;
  }
  CountAllocations(state, allocations, true);
}
BENCHMARK(BM_Render);

// The label's parse: colour tags and glyphs of the whole grid laid into cells.
void BM_LabelLayout(benchmark::State& state) {
  Scene s;
  int64_t allocations = 0;
  for (auto _ : state) {
    s.renderer->Render();  // a new text each time, so the layout is made afresh
    const int64_t before = Allocations();
    benchmark::DoNotOptimize(&s.label->Layout(kColumns, kRows));
    allocations += Allocations() - before;
  }
  CountAllocations(state, allocations, false);
}
BENCHMARK(BM_LabelLayout);

// The compositor: the UI (one label of 120 x 50 glyphs) composed into the screen's cells.
void BM_Compose(benchmark::State& state) {
  Scene s;
  int64_t allocations = 0;
  for (auto _ : state) {
    s.renderer->Render();
    const int64_t before = Allocations();
    s.Compose();
    allocations += Allocations() - before;
  }
  CountAllocations(state, allocations, false);
}
BENCHMARK(BM_Compose);

// One whole displayed frame: engine step, Tick, Render, the label's parse and the compositor.
// The allocation count is the renderer's and the controllers' part (Tick and Render), which must
// be 0; the label's and the compositor's are in their own benchmarks above.
void BM_Frame(benchmark::State& state) {
  Scene s;
  int64_t allocations = 0;
  for (auto _ : state) {
    s.rt.step(kFrame);
    const int64_t before = Allocations();
    s.renderer->Tick();
    s.renderer->Render();
    allocations += Allocations() - before;
    s.Compose();
  }
  CountAllocations(state, allocations, true);
}
BENCHMARK(BM_Frame);

}  // namespace

BENCHMARK_MAIN();
