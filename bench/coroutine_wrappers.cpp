// Cost of one resume of a routine run through a CoroutineHandler or a named task, against the
// same routine started directly on a behaviour (the floor, paired in the same run).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/object/runtime.h"
#include "paired.h"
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

// An engine whose kRoutines routines are started by `start_all`; stepping it resumes each once.
struct Engine {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  int64_t steps = 0;
  void frames(int64_t n) {
    for (int64_t i = 0; i < n; ++i) rt.step(1.0 / 30);
  }
};

// The floor's engine is made first: the engine made last is the current one, which the handler
// and the task manager start their routines on.
template <class StartAll>
kel::bench::Sides sides(StartAll start_all) {
  auto floor = std::make_shared<Engine>();
  auto& host = floor->rt.CreateGameObject("host").AddComponent<Host>();
  for (int i = 0; i < kRoutines; ++i) host.StartCoroutine(forever(floor->steps));
  floor->rt.step(1.0 / 30);  // warm up: every routine has been resumed once by the scheduler
  auto path = std::make_shared<Engine>();
  start_all(path->rt, path->steps);
  path->rt.step(1.0 / 30);
  return kel::bench::Sides{.floor = [floor](int64_t n) { floor->frames(n); },
                           .path = [path](int64_t n) { path->frames(n); }};
}

KEL_PAIR({.name = "routines.coroutine_handler",
          .what = "A routine resumed through a `CoroutineHandler` (1,000 routines, one resume each a frame)",
          .floor = "the same routines started directly on a behaviour",
          .items = kRoutines,
          .item = "resume",
          .make = [] {
            return sides([](engine::Runtime&, int64_t& steps) {
              for (int i = 0; i < kRoutines; ++i) CoroutineEx::Start(forever(steps));
            });
          }});

KEL_PAIR({.name = "routines.named_task",
          .what = "A routine resumed through a named task of `CoroutineTaskManager` (1,000 routines)",
          .floor = "the same routines started directly on a behaviour",
          .items = kRoutines,
          .item = "resume",
          .make = [] {
            return sides([](engine::Runtime&, int64_t& steps) {
              auto* mgr = CoroutineTaskManager::Instance();
              for (int i = 0; i < kRoutines; ++i) mgr->NewTask("task" + std::to_string(i), forever(steps));
            });
          }});

}  // namespace

KEL_BENCH_MAIN()
