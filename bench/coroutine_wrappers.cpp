// Cost of one resume of a routine run through a CoroutineHandler or a named task, against the
// same routine started directly on a behaviour (the floor, measured in the same run).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/object/runtime.h"
#include "util/coroutine_ex.h"
#include "util/coroutine_manager.h"
#include "util/coroutine_task_manager.h"

using K4Engine::CoroutineEx;
using K4Engine::CoroutineHandler;
using K4Engine::CoroutineManager;
using K4Engine::CoroutineTaskManager;

namespace {

constexpr int kRoutines = 1000;

engine::Routine forever(int64_t& steps) {
  while (true) {
    ++steps;
    co_yield engine::NextFrame{};
  }
}

struct Host : engine::Behaviour {};

template <class StartAll>
void run(benchmark::State& state, StartAll start_all) {
  engine::ManualClock clock;
  engine::Runtime rt(clock);
  int64_t steps = 0;
  start_all(rt, steps);
  rt.step(1.0 / 30);  // warm up: every routine has been resumed once by the scheduler
  const int64_t before = steps;
  for (auto _ : state) rt.step(1.0 / 30);
  const int64_t resumed = steps - before;
  state.counters["ns_per_resume"] =
      benchmark::Counter(static_cast<double>(resumed), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.SetItemsProcessed(resumed);
}

void BM_DirectRoutine(benchmark::State& state) {
  run(state, [](engine::Runtime& rt, int64_t& steps) {
    auto& host = rt.CreateGameObject("host").AddComponent<Host>();
    for (int i = 0; i < kRoutines; ++i) host.StartCoroutine(forever(steps));
  });
}

void BM_CoroutineHandler(benchmark::State& state) {
  run(state, [](engine::Runtime&, int64_t& steps) {
    for (int i = 0; i < kRoutines; ++i) CoroutineEx::Start(forever(steps));
  });
}

void BM_CoroutineTask(benchmark::State& state) {
  run(state, [](engine::Runtime&, int64_t& steps) {
    auto* mgr = CoroutineTaskManager::Instance();
    for (int i = 0; i < kRoutines; ++i) mgr->NewTask("task" + std::to_string(i), forever(steps));
  });
}

BENCHMARK(BM_DirectRoutine);
BENCHMARK(BM_CoroutineHandler);
BENCHMARK(BM_CoroutineTask);

}  // namespace

BENCHMARK_MAIN();
