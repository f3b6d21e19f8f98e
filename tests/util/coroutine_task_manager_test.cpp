// Named tasks: registered by name, controlled by name, gone from the registry when they end.
#include "util/coroutine_task_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"

using K4Engine::CoroutineTaskManager;

namespace {

constexpr double kFrame = 1.0 / 30;
// LogCapture takes the level as an int, and a lookup of an unknown name must log at this one.
constexpr int kError = static_cast<int>(engine::LogLevel::Error);
using Task = CoroutineTaskManager::CoroutineTask;

engine::Routine count_frames(int& steps, int total) {
  for (int i = 0; i < total; ++i) {
    ++steps;
    co_yield engine::NextFrame{};
  }
}

// mgr is bound to Instance() while the fixture is built, so it has to follow rt, the runtime that
// holds the manager's game object. The reference is valid only until that object is destroyed.
struct CoroutineTaskManagerTest : ::testing::Test {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  CoroutineTaskManager& mgr = *CoroutineTaskManager::Instance();
  std::vector<bool> results;
  // The meaning is the reverse of a CoroutineHandler report: here true stands for a natural end
  // and false for a stop.
  std::function<void(bool)> record() {
    return [this](bool ok) { results.push_back(ok); };
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt.step(kFrame);
  }
};

TEST_F(CoroutineTaskManagerTest, TaskRunsToItsEndReportsTrueAndLeavesTheRegistry) {
  int steps = 0;
  auto task = mgr.NewTask("load", count_frames(steps, 2), record());
  EXPECT_EQ(steps, 1);  // first step before NewTask returns
  EXPECT_TRUE(task->Running);
  EXPECT_EQ(task->Name, "load");
  // Without an owner argument, the task is bound to the manager's own game object.
  EXPECT_EQ(task->BindObject.get(), &mgr.gameObject());
  EXPECT_EQ(CoroutineTaskManager::taskDict.count("load"), 1u);
  // The first frame runs step 2 and the second finds the routine's end, which is when the task
  // reports and its name is removed.
  frames(2);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_TRUE(task->IsDone);
  EXPECT_FALSE(task->Running);
  EXPECT_TRUE(CoroutineTaskManager::taskDict.empty());
}

TEST_F(CoroutineTaskManagerTest, NewTaskWithATakenKeyReturnsTheRunningTask) {
  int first_steps = 0, second_steps = 0;
  std::vector<bool> second_results;
  auto first = mgr.NewTask("k", count_frames(first_steps, 2), record());
  engine::LogCapture capture;
  // For a taken key the new routine and callback are dropped: the routine is never stepped and the
  // callback never called. Callers must not rely on either before knowing that the name is free.
  auto again = mgr.NewTask("k", count_frames(second_steps, 2), [&](bool ok) { second_results.push_back(ok); });
  EXPECT_EQ(again, first);
  EXPECT_EQ(capture.count("要重启的任务不存在"), 0);
  frames(3);
  EXPECT_EQ(second_steps, 0);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_TRUE(second_results.empty());
}

TEST_F(CoroutineTaskManagerTest, AfterATaskEndsItsKeyMakesANewTask) {
  int steps = 0;
  auto first = mgr.NewTask("k", count_frames(steps, 1), record());
  frames(1);
  ASSERT_TRUE(first->IsDone);
  int more = 0;
  auto second = mgr.NewTask("k", count_frames(more, 1), record());
  // first is still held here, so its memory can't be reused and unequal pointers really mean a new
  // task.
  EXPECT_NE(second, first);
  EXPECT_EQ(more, 1);
  EXPECT_EQ(CoroutineTaskManager::taskDict.at("k"), second);
}

engine::Routine fail_after(int frames) {
  for (int i = 0; i < frames; ++i) co_yield engine::NextFrame{};
  throw std::runtime_error("the routine broke after " + std::to_string(frames) + " frames");
}

// A routine that fails ends its task without a report, as any failed routine, and frees the name
// (logged): a later NewTask with it makes a new task instead of returning the dead one.
TEST_F(CoroutineTaskManagerTest, ATaskWhoseRoutineFailsFreesItsName) {
  for (int failingStep : {0, 2}) {
    results.clear();
    engine::LogCapture capture;
    auto dead = mgr.NewTask("k", fail_after(failingStep), record());
    frames(failingStep + 1);
    EXPECT_TRUE(results.empty()) << failingStep << ": no completion report";
    EXPECT_TRUE(dead->IsDone) << failingStep;
    EXPECT_FALSE(dead->Running) << failingStep;
    EXPECT_EQ(CoroutineTaskManager::taskDict.count("k"), 0u) << failingStep;
    EXPECT_EQ(capture.count("the task k failed in its routine; it ends without a report and its name is free again"), 1)
        << failingStep;
    EXPECT_GE(capture.count("the routine broke after " + std::to_string(failingStep) + " frames"), 1)
        << failingStep << ": the failure itself is logged";
    int steps = 0;
    auto fresh = mgr.NewTask("k", count_frames(steps, 1), record());
    EXPECT_NE(fresh, dead) << failingStep;
    EXPECT_EQ(steps, 1) << failingStep;
    frames(1);
    EXPECT_EQ(results, std::vector<bool>{true}) << failingStep;
    dead->Stop();  // a stop after the failure reports nothing and leaves the new holder of the name alone
    EXPECT_EQ(results, std::vector<bool>{true}) << failingStep;
  }
}

TEST_F(CoroutineTaskManagerTest, StopByNameReportsFalseOnceThenTheNameIsUnknown) {
  int steps = 0;
  auto task = mgr.NewTask("k", count_frames(steps, 10), record());
  mgr.Stop("k", false);
  // Unlike CoroutineHandler::Stop, which reports at the next resumption, a task reports before
  // Stop returns.
  EXPECT_EQ(results, std::vector<bool>{false});  // at once, inside Stop
  EXPECT_TRUE(task->IsDone);
  EXPECT_TRUE(CoroutineTaskManager::taskDict.empty());
  // These frames let the underlying routine wind down after the task has already ended; it must
  // neither step again nor report a second time.
  frames(3);
  EXPECT_EQ(results.size(), 1u);  // the wrapper ends without a second report
  EXPECT_EQ(steps, 1);
  // Created only now, so that the count covers StartTask alone. A stopped task isn't kept for a
  // restart: its name is simply unknown.
  engine::LogCapture capture;
  mgr.StartTask("k");
  EXPECT_EQ(capture.count("要开始的任务不存在: k", kError), 1);
}

TEST_F(CoroutineTaskManagerTest, UnknownNamesAreLoggedAndIgnored) {
  struct Case {
    // A lambda without captures converts to a plain function pointer, so the table can hold one
    // call per row.
    void (*call)(CoroutineTaskManager&);
    const char* line;
  };
  const Case cases[] = {
      {[](CoroutineTaskManager& m) { m.StartTask("nope"); }, "要开始的任务不存在: nope"},
      {[](CoroutineTaskManager& m) { m.PauseTask("nope"); }, "要暂停的任务不存在: nope"},
      {[](CoroutineTaskManager& m) { m.ResumeTask("nope"); }, "要继续的任务不存在: nope"},
      {[](CoroutineTaskManager& m) { m.Stop("nope", true); }, "要停止的任务不存在: nope"},
      {[](CoroutineTaskManager& m) { m.Restart("nope"); }, "要重启的任务不存在: nope"},
  };
  for (const auto& c : cases) {
    // A new capture for each case keeps the counts apart.
    engine::LogCapture capture;
    c.call(mgr);
    EXPECT_EQ(capture.count(c.line, kError), 1) << c.line;
    // A lookup must not add the name: operator[] on the map would leave an empty entry behind.
    EXPECT_TRUE(CoroutineTaskManager::taskDict.empty());
  }
}

TEST_F(CoroutineTaskManagerTest, PauseAndResumeByName) {
  int steps = 0;
  mgr.NewTask("k", count_frames(steps, 10), record());
  mgr.PauseTask("k");
  frames(4);
  EXPECT_EQ(steps, 1);
  mgr.ResumeTask("k");
  // One step from NewTask and two from these frames make 3; the four paused frames add nothing.
  frames(2);
  EXPECT_EQ(steps, 3);
}

TEST_F(CoroutineTaskManagerTest, TaskMadeWithoutAutoStartWaitsForStartTask) {
  int steps = 0;
  engine::GameObject& owner = rt.CreateGameObject("Owner");
  // The last argument turns off the automatic start, so the name is registered but the routine
  // isn't stepped, not even once, until StartTask.
  auto task = mgr.NewTask("k", count_frames(steps, 2), record(), &owner, false);
  EXPECT_EQ(task->BindObject.get(), &owner);
  frames(2);
  EXPECT_EQ(steps, 0);
  EXPECT_FALSE(task->Running);
  mgr.StartTask("k");
  EXPECT_EQ(steps, 1);
  mgr.StartTask("k");  // already running: not stepped twice
  frames(1);
  EXPECT_EQ(steps, 2);
}

TEST_F(CoroutineTaskManagerTest, StopAllStopsEveryTaskAndEmptiesTheRegistry) {
  int a = 0, b = 0, c = 0;
  mgr.NewTask("a", count_frames(a, 10), record());
  mgr.NewTask("b", count_frames(b, 10), record());
  mgr.NewTask("c", count_frames(c, 10), record());
  mgr.StopAll();
  // The three reports have arrived by the time StopAll returns, one for each task.
  EXPECT_EQ(results, (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(CoroutineTaskManager::taskDict.empty());
  frames(2);
  // One step from each task's start; the two frames after StopAll add none.
  EXPECT_EQ(a + b + c, 3);
}

TEST_F(CoroutineTaskManagerTest, AStopAfterTheEndNeitherReportsNorUnregistersTheNameAgain) {
  int steps = 0;
  auto old_task = mgr.NewTask("k", count_frames(steps, 1), record());
  frames(1);
  auto fresh = mgr.NewTask("k", count_frames(steps, 5), record());
  // The name now belongs to fresh. A finished task has to ignore Stop altogether, because removing
  // the entry by name would unregister its successor.
  old_task->Stop();
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(CoroutineTaskManager::taskDict.at("k"), fresh);
}

TEST_F(CoroutineTaskManagerTest, CallbackMayRegisterTheSameNameAgain) {
  int steps = 0;
  std::shared_ptr<Task> follow_up;
  // The name must be free before the callback runs. If it were removed afterwards, NewTask would
  // return the task being stopped, or the new entry would be erased straight away. The new task
  // isn't started, so only its registration matters here.
  mgr.NewTask("k", count_frames(steps, 10),
              [&](bool) { follow_up = mgr.NewTask("k", count_frames(steps, 10), {}, nullptr, false); });
  mgr.Stop("k", true);
  ASSERT_NE(follow_up, nullptr);
  EXPECT_EQ(CoroutineTaskManager::taskDict.at("k"), follow_up);
}

TEST_F(CoroutineTaskManagerTest, DestroyingTheManagerForgetsItsTasks) {
  int steps = 0;
  auto task = mgr.NewTask("k", count_frames(steps, 10), record());
  // Tasks bound to the manager's object end with it and their callbacks are not called, so code
  // waiting for a result hears nothing. From here on mgr must not be used.
  rt.DestroyImmediate(&mgr.gameObject());
  EXPECT_TRUE(CoroutineTaskManager::taskDict.empty());
  EXPECT_FALSE(task->Running);
  frames(2);
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(results.empty());
  // The name is free again on the next manager.
  auto again = CoroutineTaskManager::Instance()->NewTask("k", count_frames(steps, 1), record());
  EXPECT_NE(again, task);
}

}  // namespace
