// The cost of the frame loop: one frame of a Runtime with 10,000 behaviours whose callbacks do
// nothing, and the cost of resuming a routine, each beside its floor measured in the same run.
//   build/bench/bench_runtime
#include "engine/object/runtime.h"

#include <benchmark/benchmark.h>

#include <coroutine>
#include <memory>
#include <vector>

// The floor's objects. Outside the anonymous namespace and not final, so the compiler cannot see
// every override and turn the empty calls into nothing (the engine's calls cross a library).
struct FloorBase {
  virtual ~FloorBase() = default;
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnGUI() {}
};
struct FloorObject : FloorBase {
  void Update() override {}
};

namespace {

constexpr int kCount = 10000;
constexpr double kFrame = 1.0 / 30;

struct Idle : engine::Behaviour {
  void Update() override {}
};

// ns per behaviour per frame, as the counter shows it (the "n" suffix is nanoseconds).
void per_item(benchmark::State& state, int64_t items_per_iteration, const char* name) {
  state.counters[name] =
      benchmark::Counter(static_cast<double>(items_per_iteration),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// A frame: Start (nothing new), Update, routines (none), LateUpdate, OnGUI over 10,000 behaviours.
void BM_RuntimeFrame(benchmark::State& state) {
  engine::ManualClock clock;
  engine::Runtime rt(clock);
  for (int i = 0; i < kCount; ++i) rt.CreateGameObject("b").AddComponent<Idle>();
  rt.step(kFrame);  // their Start runs in the first frame
  for (auto _ : state) rt.step(kFrame);
  per_item(state, kCount, "per_behaviour");
}
BENCHMARK(BM_RuntimeFrame);

// The floor: the same three passes of virtual calls over 10,000 heap objects, nothing else.
void BM_VirtualCallFloor(benchmark::State& state) {
  std::vector<std::unique_ptr<FloorBase>> objects;
  for (int i = 0; i < kCount; ++i) objects.push_back(std::make_unique<FloorObject>());
  std::vector<FloorBase*> list;
  for (auto& o : objects) list.push_back(o.get());
  for (auto _ : state) {
    FloorBase** items = list.data();
    benchmark::DoNotOptimize(items);  // the objects' types are unknown here
    for (int i = 0; i < kCount; ++i) items[i]->Update();
    for (int i = 0; i < kCount; ++i) items[i]->LateUpdate();
    for (int i = 0; i < kCount; ++i) items[i]->OnGUI();
    benchmark::ClobberMemory();
  }
  per_item(state, kCount, "per_object");
}
BENCHMARK(BM_VirtualCallFloor);

engine::Routine forever() {
  for (;;) co_yield engine::NextFrame{};
}

// N routines each resumed once a frame by the scheduler (the frame's other passes see one
// behaviour only): 10,000, and a game's few dozen.
void BM_RoutineResumeScheduler(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  engine::ManualClock clock;
  engine::Runtime rt(clock);
  auto& host = rt.CreateGameObject("host").AddComponent<Idle>();
  for (int i = 0; i < n; ++i) host.StartCoroutine(forever());
  rt.step(kFrame);
  for (auto _ : state) rt.step(kFrame);
  per_item(state, n, "per_resume");
}
BENCHMARK(BM_RoutineResumeScheduler)->Arg(kCount)->Arg(50);

// One routine stepped directly through its Enumerator interface.
void BM_RoutineMoveNext(benchmark::State& state) {
  engine::Routine r = forever();
  for (auto _ : state) benchmark::DoNotOptimize(r.MoveNext());
  per_item(state, 1, "per_resume");
}
BENCHMARK(BM_RoutineMoveNext);

// The floor: a bare coroutine_handle resume of N minimal coroutines.
struct Bare {
  struct promise_type {
    Bare get_return_object() { return Bare{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };
  std::coroutine_handle<promise_type> handle;
};
Bare bare_forever() {
  for (;;) co_await std::suspend_always{};
}
void BM_BareResumeFloor(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<std::coroutine_handle<>> handles;
  for (int i = 0; i < n; ++i) handles.push_back(bare_forever().handle);
  for (auto _ : state) {
    for (auto h : handles) h.resume();
    benchmark::ClobberMemory();
  }
  for (auto h : handles) h.destroy();
  per_item(state, n, "per_resume");
}
BENCHMARK(BM_BareResumeFloor)->Arg(kCount)->Arg(50);

}  // namespace

BENCHMARK_MAIN();
