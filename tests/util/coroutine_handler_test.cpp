// Routines run through CoroutineEx.Start: first step at once, waits passed on, pause, stop and
// the completion report.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "util/coroutine_ex.h"
#include "util/coroutine_manager.h"

using K4Engine::CoroutineEx;
using K4Engine::CoroutineHandler;
using K4Engine::CoroutineManager;

namespace {

// Thirty steps make one second of game time, which is where the frame counts below come from.
constexpr double kFrame = 1.0 / 30;

// reports collects each completion report in order, so tests can check both its value and that it
// came only once. clock stands before rt because rt is built from it.
struct Fixture : ::testing::Test {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  std::vector<bool> reports;
  CoroutineHandler::FinishedHandler record() {
    return [this](bool stopped) { reports.push_back(stopped); };
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt.step(kFrame);
  }
};
using CoroutineHandlerTest = Fixture;

// Counts its steps; each step waits one frame.
engine::Routine count_frames(int& steps, int total) {
  // The end is seen only on the resumption after the last step: with total 3, Start runs step 1,
  // two frames run steps 2 and 3, and a third frame finishes.
  for (int i = 0; i < total; ++i) {
    ++steps;
    co_yield engine::NextFrame{};
  }
}

TEST_F(CoroutineHandlerTest, FirstStepRunsBeforeStartReturnsThenOnePerFrame) {
  int steps = 0;
  // OnComplete returns the handler, so it can be chained, but the first step has already run by
  // the time the listener is added.
  auto handler = CoroutineEx::Start(count_frames(steps, 3))->OnComplete(record());
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(handler->Running);
  EXPECT_EQ(CoroutineManager::Instance()->gameObject().name(), "CoroutineManager");
  frames(1);
  EXPECT_EQ(steps, 2);
  frames(1);
  EXPECT_EQ(steps, 3);
  EXPECT_TRUE(reports.empty());
  frames(1);  // the routine's end is found at this resumption
  // false means that the routine ended by itself; a stopped one reports true.
  EXPECT_EQ(reports, std::vector<bool>{false});
  EXPECT_FALSE(handler->Running);
  EXPECT_FALSE(handler->Stopped);
  EXPECT_EQ(handler->Coroutine, nullptr);
}

// resumed is a reference kept in the coroutine frame, so the caller's variable must live until the
// routine has ended.
engine::Routine wait_then(engine::YieldValue wait, bool& resumed) {
  co_yield std::move(wait);
  resumed = true;
}
engine::Routine inner_wait(double seconds, bool& inner_done) {
  co_yield engine::WaitSeconds{seconds};
  inner_done = true;
}
engine::Routine outer_nested(bool& inner_done, bool& resumed) {
  co_yield inner_wait(0.5, inner_done);
  resumed = true;
}

TEST_F(CoroutineHandlerTest, TheWrapperWaitsForWhatTheRoutineYields) {
  struct Case {
    const char* name;
    engine::YieldValue wait;
    int frames;  // frames until the routine has resumed
  };
  // WaitRealtime also follows the ManualClock that step advances, so half a second is exactly 15
  // frames however fast the test runs.
  const Case cases[] = {
      {"next frame", engine::NextFrame{}, 1},
      {"one second of game time", engine::WaitSeconds{1.0}, 30},
      {"half a second of real time", engine::WaitRealtime{0.5}, 15},
  };
  for (const auto& c : cases) {
    bool resumed = false;
    CoroutineEx::Start(wait_then(c.wait, resumed));
    int n = 0;
    // The limit of 100 turns a wait that never ends into a failed comparison instead of a hang.
    while (!resumed && n < 100) {
      rt.step(kFrame);
      ++n;
    }
    EXPECT_EQ(n, c.frames) << c.name;
  }
  // A nested routine yielded by the inner one runs to its end before the inner one goes on.
  bool inner_done = false, resumed = false;
  CoroutineEx::Start(outer_nested(inner_done, resumed));
  // 14 frames are about 0.467 seconds, just short of the wait. The 15th ends the inner routine and
  // the outer one goes on in that same frame.
  frames(14);
  EXPECT_FALSE(inner_done);
  frames(1);
  EXPECT_TRUE(inner_done);
  EXPECT_TRUE(resumed);
}

TEST_F(CoroutineHandlerTest, PausedRoutineKeepsItsPlace) {
  int steps = 0;
  auto handler = CoroutineEx::Start(count_frames(steps, 10));
  handler->Pause();
  frames(5);
  EXPECT_EQ(steps, 1);
  handler->Resume();
  // Two frames bring two more steps: the five paused frames are not made up for.
  frames(2);
  EXPECT_EQ(steps, 3);
}

TEST_F(CoroutineHandlerTest, StopFinishesAtTheNextResumptionReportingStopped) {
  int steps = 0;
  auto handler = CoroutineEx::Start(count_frames(steps, 10))->OnComplete(record());
  handler->Stop();
  EXPECT_TRUE(reports.empty());  // not inside Stop()
  EXPECT_TRUE(handler->Stopped);
  frames(1);
  EXPECT_EQ(reports, std::vector<bool>{true});
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(handler->Coroutine, nullptr);
  // The listeners are dropped once the end is reported, so the handler no longer holds on to what
  // they captured.
  EXPECT_EQ(handler->OnCompleted.listenerCount(), 0u);
}

TEST_F(CoroutineHandlerTest, HandlerStoppedWhilePausedFinishesWithTrue) {
  int steps = 0;
  auto handler = CoroutineEx::Start(count_frames(steps, 10))->OnComplete(record());
  handler->Pause();
  frames(3);
  // The stop has to take effect despite the pause; otherwise the handler would never end and its
  // listener never hear of it.
  handler->Stop();
  frames(1);
  EXPECT_EQ(reports, std::vector<bool>{true});
  EXPECT_EQ(steps, 1);
  frames(3);
  EXPECT_EQ(reports.size(), 1u);
}

TEST_F(CoroutineHandlerTest, StopWaitsForTheCurrentWaitToEnd) {
  bool resumed = false;
  auto handler = CoroutineEx::Start(wait_then(engine::WaitSeconds{1.0}, resumed))->OnComplete(record());
  handler->Stop();
  // Stop only sets a flag, which is looked at when the yielded wait is over. After 29 frames,
  // about 0.967 seconds, nothing is reported yet; the 30th brings the report.
  frames(29);
  EXPECT_TRUE(reports.empty());
  frames(1);
  EXPECT_EQ(reports, std::vector<bool>{true});
  EXPECT_FALSE(resumed);  // the routine is not advanced after a stop
}

engine::Routine ends_at_once(int& steps) {
  ++steps;
  // A function needs a co_ keyword to be a coroutine, so this makes a routine that ends without
  // yielding.
  co_return;
}

TEST_F(CoroutineHandlerTest, RoutineEndingInItsFirstStepStillReportsToAChainedListener) {
  int steps = 0;
  auto handler = CoroutineEx::Start(ends_at_once(steps));
  EXPECT_EQ(steps, 1);
  EXPECT_FALSE(handler->Running);
  EXPECT_TRUE(handler->finished());
  // The routine was over before a listener could be attached, so OnComplete must call a late
  // listener at once with the stored result. Without that, chaining onto Start would lose the
  // report of short routines.
  handler->OnComplete(record());
  EXPECT_EQ(reports, std::vector<bool>{false});
}

TEST_F(CoroutineHandlerTest, ListenersAreCalledInOrderAndRemovable) {
  std::vector<int> order;
  int steps = 0;
  auto handler = CoroutineEx::Start(count_frames(steps, 1));
  handler->OnComplete([&](bool) { order.push_back(1); })->OnComplete([&](bool) { order.push_back(2); });
  // AddListener returns the id that RemoveListener needs; OnComplete returns the handler instead
  // and so offers no way to remove its listener.
  const uint64_t id = handler->OnCompleted.AddListener([&](bool) { order.push_back(3); });
  handler->OnCompleted.RemoveListener(id);
  frames(1);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(CoroutineHandlerTest, StartWithoutARoutineLogsAndDoesNothing) {
  engine::LogCapture capture;
  // A null routine still yields a usable handler, one that isn't running and has registered
  // nothing.
  auto handler = CoroutineEx::Start(std::shared_ptr<engine::Enumerator>());
  EXPECT_TRUE(capture.contains("Coroutine 未指定，避免直接调用该方法。", static_cast<int>(engine::LogLevel::Info)));
  EXPECT_FALSE(handler->Running);
  EXPECT_EQ(rt.routines().running_count(), 0u);
}

TEST_F(CoroutineHandlerTest, StartingARunningHandlerAgainDoesNotStepItTwice) {
  int steps = 0;
  auto handler = CoroutineEx::Start(count_frames(steps, 10));
  // The first step has already run, so a wrapper registered a second time would show up as extra
  // steps and a running count of 2.
  handler->Start();
  frames(1);
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(rt.routines().running_count(), 1u);
}

// The first step passes inside Start; the exception comes out on the first frame, while the engine
// is stepping the routine.
engine::Routine fails_in_second_step(int& steps) {
  ++steps;
  co_yield engine::NextFrame{};
  throw std::runtime_error("broken step");
}

TEST_F(CoroutineHandlerTest, FailingRoutineEndsWithoutAReport) {
  engine::LogCapture capture;
  int steps = 0;
  auto handler = CoroutineEx::Start(fails_in_second_step(steps))->OnComplete(record());
  frames(3);
  EXPECT_TRUE(capture.contains("broken step", static_cast<int>(engine::LogLevel::Error)));
  // A failure is logged but not reported to listeners, so code that waits only for the report
  // would wait forever; Running does turn false.
  EXPECT_TRUE(reports.empty());
  EXPECT_FALSE(handler->Running);
  EXPECT_EQ(rt.routines().running_count(), 0u);
}

TEST_F(CoroutineHandlerTest, RunStartsARoutineOnTheManagerDirectly) {
  int steps = 0;
  engine::RoutineHandle c = CoroutineManager::Instance()->Run(count_frames(steps, 2));
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(c.running());
  frames(2);
  EXPECT_FALSE(c.running());
}

}  // namespace
