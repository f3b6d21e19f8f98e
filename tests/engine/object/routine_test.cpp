// Routines wait exactly as long as their waits say.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"

namespace {

using engine::ManualClock;
using engine::Runtime;

// Starts routines on a bare component and counts the frames, a thirtieth of a second each, until
// they go on. For single waits, wait_then sets a flag once its wait is over and frames_until steps
// the Runtime until that flag turns. The other tests follow counters or a trace through nesting,
// exceptions and stops. The routines write to variables of the test through references, so those
// variables must live as long as the routine can still be resumed.
struct Host : engine::Behaviour {};

constexpr double kFrame = 1.0 / 30;

// Frames stepped until `done` turns true (the resume happens inside the frame that returns).
template <class F>
int frames_until(Runtime& rt, F done, int limit = 1000) {
  // The condition is looked at only after a step, so a flag set during the first step gives 1 and
  // never 0. A result of -1 means that the limit ran out.
  for (int n = 1; n <= limit; ++n) {
    rt.step(kFrame);
    if (done()) return n;
  }
  return -1;
}

// The wait is taken by value, so it lives in the coroutine's own frame; flag stays the caller's
// variable.
engine::Routine wait_then(engine::YieldValue wait, bool& flag) {
  co_yield std::move(wait);
  flag = true;
}

TEST(Routine, WaitKindsResumeInTheRightFrame) {
  struct Case {
    const char* name;
    double time_scale;
    engine::YieldValue wait;
    int frames;  // frames stepped until the routine has resumed
  };
  auto op = std::make_shared<engine::AsyncOperation>();
  // At full speed one second is 30 steps of 1/30. At half speed each step adds only 1/60 of game
  // time, hence 60. Real time still advances by 1/30 a step at scale 0, hence 30 again.
  const Case cases[] = {
      {"next frame", 1, engine::NextFrame{}, 1},
      {"one second of game time", 1, engine::WaitSeconds{1.0}, 30},
      {"zero seconds still waits a frame", 1, engine::WaitSeconds{0}, 1},
      {"half speed doubles game-time waits", 0.5, engine::WaitSeconds{1.0}, 60},
      {"real time ignores the scale", 0, engine::WaitRealtime{1.0}, 30},
  };
  for (const auto& c : cases) {
    ManualClock clock;
    Runtime rt(clock);
    rt.set_time_scale(c.time_scale);
    auto& host = rt.CreateGameObject("h").AddComponent<Host>();
    bool resumed = false;
    host.StartCoroutine(wait_then(c.wait, resumed));
    EXPECT_FALSE(resumed) << c.name;
    EXPECT_EQ(frames_until(rt, [&] { return resumed; }), c.frames) << c.name;
  }
}

TEST(Routine, ZeroTimeScaleHoldsGameTimeWaitsForever) {
  ManualClock clock;
  Runtime rt(clock);
  rt.set_time_scale(0);
  auto& host = rt.CreateGameObject("h").AddComponent<Host>();
  bool resumed = false;
  host.StartCoroutine(wait_then(engine::WaitSeconds{0.1}, resumed));
  EXPECT_EQ(frames_until(
                rt, [&] { return resumed; }, 100),
            -1);
  rt.set_time_scale(1);
  // The 100 frames at scale 0 added nothing to the wait, so all of the 0.1 seconds is still to
  // come: 3 frames of 1/30.
  EXPECT_EQ(frames_until(rt, [&] { return resumed; }), 3);
}

TEST(Routine, WaitUntilAndAsyncOperationResumeTheFrameAfterTheyHold) {
  ManualClock clock;
  Runtime rt(clock);
  auto& host = rt.CreateGameObject("h").AddComponent<Host>();
  bool gate = false, by_pred = false, by_op = false;
  auto op = std::make_shared<engine::AsyncOperation>();
  // The predicate holds gate by reference, so it sees the change made between two frames below.
  host.StartCoroutine(wait_then(engine::WaitUntil{[&] { return gate; }}, by_pred));
  host.StartCoroutine(wait_then(op, by_op));
  for (int i = 0; i < 5; ++i) rt.step(kFrame);
  EXPECT_FALSE(by_pred);
  EXPECT_FALSE(by_op);
  gate = true;
  op->complete();
  // Both conditions came true between frames, and a single step has to resume both routines.
  rt.step(kFrame);
  EXPECT_TRUE(by_pred);
  EXPECT_TRUE(by_op);
}

engine::Routine inner(std::vector<int>& trace) {
  trace.push_back(1);
  co_yield engine::NextFrame{};
  trace.push_back(2);
}

// The outer routine writes 0, 3 and 4 and the inner one 1 and 2, so a trace in counting order
// proves the nesting. A 3 before the 2 would mean that the outer had not waited.
engine::Routine outer(std::vector<int>& trace) {
  trace.push_back(0);
  co_yield inner(trace);
  trace.push_back(3);
  co_yield engine::NextFrame{};
  trace.push_back(4);
}

TEST(Routine, NestedRoutineRunsToItsEndBeforeTheOuterGoesOn) {
  ManualClock clock;
  Runtime rt(clock);
  auto& host = rt.CreateGameObject("h").AddComponent<Host>();
  std::vector<int> trace;
  auto handle = host.StartCoroutine(outer(trace));
  EXPECT_EQ(trace, (std::vector<int>{0, 1}));  // the nested first step runs at once
  rt.step(kFrame);
  EXPECT_EQ(trace, (std::vector<int>{0, 1, 2, 3}));  // the outer goes on as soon as the inner ends
  EXPECT_TRUE(handle.running());
  rt.step(kFrame);
  EXPECT_EQ(trace, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_FALSE(handle.running());
}

engine::Routine failing(int& steps) {
  ++steps;
  co_yield engine::NextFrame{};
  ++steps;
  throw std::runtime_error("routine broke");
}

TEST(Routine, AFailingRoutineIsLoggedAndDropped) {
  ManualClock clock;
  Runtime rt(clock);
  engine::LogCapture capture;
  auto& host = rt.CreateGameObject("h").AddComponent<Host>();
  int steps = 0;
  auto handle = host.StartCoroutine(failing(steps));
  rt.step(kFrame);
  // The start made steps 1, and the first step made it 2 and threw. This second step shows that
  // the runtime carries on without the failed routine.
  rt.step(kFrame);
  EXPECT_EQ(steps, 2);
  EXPECT_FALSE(handle.running());
  EXPECT_TRUE(capture.contains("routine broke"));
}

TEST(Routine, RoutinesEndWithTheirObject) {
  ManualClock clock;
  Runtime rt(clock);
  auto& go = rt.CreateGameObject("h");
  auto& host = go.AddComponent<Host>();
  int steps = 0;
  // The counter is a parameter and not a capture: a coroutine keeps its parameters in its own
  // frame, while captures stay in the lambda object.
  auto forever = [](int& n) -> engine::Routine {
    for (;;) {
      ++n;
      co_yield engine::NextFrame{};
    }
  };
  auto a = host.StartCoroutine(forever(steps));
  rt.step(kFrame);
  EXPECT_EQ(steps, 2);
  go.SetActive(false);  // deactivation ends routines for good
  // Made active again to show that the routine was ended and not merely paused.
  go.SetActive(true);
  rt.step(kFrame);
  EXPECT_EQ(steps, 2);
  EXPECT_FALSE(a.running());
  auto b = host.StartCoroutine(forever(steps));
  rt.Destroy(&go);
  rt.step(kFrame);
  // The first routine left 2, starting the second made it 3, and the frame of the destroy 4.
  EXPECT_EQ(steps, 4);  // stepped in the frame of the destroy, then gone
  EXPECT_FALSE(b.running());
  EXPECT_EQ(rt.routines().running_count(), 0u);
}

// A routine stopped while its own step runs (by its handle, by its object's deactivation, or
// an outer routine by its nested one) finishes that step, is never resumed again and is swept
// from the list; the running coroutine's frame is not freed under it.
TEST(Routine, AStopFromInsideItsOwnStepEndsItAfterTheStep) {
  enum class Stop { kOwnHandle, kDeactivate, kFromNested };
  for (const Stop how : {Stop::kOwnHandle, Stop::kDeactivate, Stop::kFromNested}) {
    ManualClock clock;
    Runtime rt(clock);
    auto& go = rt.CreateGameObject("h");
    auto& host = go.AddComponent<Host>();
    // The routine needs its own handle to stop itself, but StartCoroutine returns that handle only
    // after the first step has run. The shared object is filled in then, which is in time because
    // each stop call comes after a NextFrame.
    auto self = std::make_shared<engine::RoutineHandle>();
    int before = 0, after = 0;
    auto stop = [&] {
      if (how == Stop::kDeactivate)
        go.SetActive(false);
      else
        host.StopCoroutine(*self);
    };
    auto inner = [](std::function<void()> stop, int& after) -> engine::Routine {
      co_yield engine::NextFrame{};
      stop();
      ++after;
      co_yield engine::NextFrame{};
      ++after;
    };
    // The routine reads `how` and `inner` through the lambda's captures, so this lambda object
    // must live as long as the routine can be stepped.
    auto outer = [&](std::function<void()> stop, int& before, int& after) -> engine::Routine {
      ++before;
      // In the nested case stop() ends this outer routine from within the inner one. The outer
      // never gets past this yield, so the single count in `after` is the inner's.
      if (how == Stop::kFromNested) co_yield inner(stop, after);
      co_yield engine::NextFrame{};
      stop();
      ++after;  // the rest of the step still runs
      co_yield engine::NextFrame{};
      ++after;
    };
    *self = host.StartCoroutine(outer(stop, before, after));
    // A routine wrongly resumed after its stop would raise `after` to 2 in the second of these
    // frames; the others leave time for the sweep.
    for (int frame = 0; frame < 4; ++frame) rt.step(kFrame);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1) << "stopped routines are not resumed again (case " << static_cast<int>(how) << ")";
    EXPECT_FALSE(self->running());
    EXPECT_EQ(rt.routines().running_count(), 0u);
  }
}

}  // namespace
