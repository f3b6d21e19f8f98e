// The cost of the frame loop: one frame of a Runtime with 10,000 behaviours whose callbacks do
// nothing, and the cost of resuming a routine, each paired with its floor in the same run.
//   build/bench/bench_runtime
#include "engine/object/runtime.h"

#include <benchmark/benchmark.h>

#include <coroutine>
#include <memory>
#include <vector>

#include "paired.h"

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

using kel::bench::Sides;

constexpr int kCount = 10000;
constexpr double kFrame = 1.0 / 30;

struct Idle : engine::Behaviour {
  void Update() override {}
};

struct Engine {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
};

// The floor of a frame: the same three passes of virtual calls over 10,000 heap objects.
struct VirtualCalls {
  std::vector<std::unique_ptr<FloorBase>> objects;
  std::vector<FloorBase*> list;
  VirtualCalls() {
    for (int i = 0; i < kCount; ++i) objects.push_back(std::make_unique<FloorObject>());
    for (auto& o : objects) list.push_back(o.get());
  }
  void pass() {
    FloorBase** items = list.data();
    benchmark::DoNotOptimize(items);  // the objects' types are unknown here
    for (int i = 0; i < kCount; ++i) items[i]->Update();
    for (int i = 0; i < kCount; ++i) items[i]->LateUpdate();
    for (int i = 0; i < kCount; ++i) items[i]->OnGUI();
    benchmark::ClobberMemory();
  }
};

// A frame: Start (nothing new), Update, routines (none), LateUpdate, OnGUI over 10,000 behaviours.
KEL_PAIR({.name = "runtime.frame",
          .what = "One Runtime frame, 10,000 behaviours with empty callbacks (Start, Update, routines, "
                  "LateUpdate, OnGUI passes)",
          .floor = "the same three passes of virtual calls over 10,000 heap objects",
          .items = kCount,
          .item = "behaviour",
          .make = [] {
            auto e = std::make_shared<Engine>();
            for (int i = 0; i < kCount; ++i) e->rt.CreateGameObject("b").AddComponent<Idle>();
            e->rt.step(kFrame);  // their Start runs in the first frame
            auto f = std::make_shared<VirtualCalls>();
            return Sides{.floor =
                             [f](int64_t n) {
                               for (int64_t i = 0; i < n; ++i) f->pass();
                             },
                         .path =
                             [e](int64_t n) {
                               for (int64_t i = 0; i < n; ++i) e->rt.step(kFrame);
                             }};
          }});

engine::Routine forever() {
  for (;;) co_yield engine::NextFrame{};
}

// The floor of a resume: a bare coroutine_handle resume of minimal coroutines.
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
struct BareRoutines {
  std::vector<std::coroutine_handle<>> handles;
  explicit BareRoutines(int n) {
    for (int i = 0; i < n; ++i) handles.push_back(bare_forever().handle);
  }
  ~BareRoutines() {
    for (auto h : handles) h.destroy();
  }
  void pass() {
    for (auto h : handles) h.resume();
    benchmark::ClobberMemory();
  }
};

// N routines each resumed once a frame by the scheduler (the frame's other passes see one
// behaviour only): 10,000, and a game's few dozen.
Sides scheduler_sides(int n) {
  auto e = std::make_shared<Engine>();
  auto& host = e->rt.CreateGameObject("host").AddComponent<Idle>();
  for (int i = 0; i < n; ++i) host.StartCoroutine(forever());
  e->rt.step(kFrame);
  auto f = std::make_shared<BareRoutines>(n);
  return Sides{.floor =
                   [f](int64_t k) {
                     for (int64_t i = 0; i < k; ++i) f->pass();
                   },
               .path =
                   [e](int64_t k) {
                     for (int64_t i = 0; i < k; ++i) e->rt.step(kFrame);
                   }};
}
KEL_PAIR({.name = "runtime.resume_10000",
          .what = "Routine resume by the scheduler, 10,000 routines yielding every frame (frame included)",
          .floor = "bare `coroutine_handle::resume` of 10,000 minimal coroutines",
          .items = kCount,
          .item = "resume",
          .make = [] { return scheduler_sides(kCount); }});
KEL_PAIR({.name = "runtime.resume_50",
          .what = "The same with 50 routines",
          .floor = "bare `coroutine_handle::resume` of 50 minimal coroutines",
          .items = 50,
          .item = "resume",
          .make = [] { return scheduler_sides(50); }});

// One routine stepped directly through its Enumerator interface.
KEL_PAIR({.name = "runtime.move_next",
          .what = "`Routine::MoveNext` of one routine, called directly",
          .floor = "bare `coroutine_handle::resume` of one minimal coroutine",
          .item = "resume",
          .make = [] {
            auto r = std::make_shared<engine::Routine>(forever());
            auto f = std::make_shared<BareRoutines>(1);
            return Sides{.floor =
                             [f](int64_t n) {
                               for (int64_t i = 0; i < n; ++i) f->pass();
                             },
                         .path =
                             [r](int64_t n) {
                               for (int64_t i = 0; i < n; ++i) benchmark::DoNotOptimize(r->MoveNext());
                             }};
          }});

}  // namespace

KEL_BENCH_MAIN()
