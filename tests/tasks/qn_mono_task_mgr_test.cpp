// The task manager driven by its driver on a stepped engine: which pass and frame each kind of
// registration runs in, delays on the two clocks, failures and a second driver.
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/base/logger.h"
#include "support/task_scheduler_fixture.h"

namespace {

using kel::test::fn_task;
using kel::test::PassHooks;
using QNPackage::QNMonoTaskMgr;
using QNPackage::QNMonoTaskMono;
using QNPackage::QNMonoTaskPtr;

using Registration = std::function<void(QNMonoTaskMgr&, QNMonoTaskPtr)>;

const Registration kAddMono = [](QNMonoTaskMgr& m, QNMonoTaskPtr t) { m.addMonoTask(t); };
const Registration kAddLater = [](QNMonoTaskMgr& m, QNMonoTaskPtr t) { m.addLaterMonoTask(t); };
const Registration kAddGui = [](QNMonoTaskMgr& m, QNMonoTaskPtr t) { m.addGuiMonoTask(t); };
const Registration kAddNextFrame = [](QNMonoTaskMgr& m, QNMonoTaskPtr t) { m.addNextFrameTask(t); };
const Registration kAddNextFrameLater = [](QNMonoTaskMgr& m, QNMonoTaskPtr t) { m.addNextFrameLaterTask(t); };
const Registration kAddGuiNextFrame = [](QNMonoTaskMgr& m, QNMonoTaskPtr t) { m.addGuiNextFrameTask(t); };

// Marks the end of each pass in the event list, so a task's pass can be read off the next marker.
class TaskPasses : public kel::test::TaskSchedulerTest {
 protected:
  TaskPasses() {
    hooks = &rt.CreateGameObject("hooks").AddComponent<PassHooks>();
    hooks->update = [this] { mark("update"); };
    hooks->late = [this] { mark("late"); };
    hooks->gui = [this] { mark("gui"); };
  }
  void mark(const std::string& pass) {
    events.push_back("|" + pass + "@" + std::to_string(frame()));
    for (auto& fn : at_pass_end[pass]) fn();
  }
  // "PASS FRAME" for the one run of `name`; "never" or "N runs" otherwise.
  std::string ran(const std::string& name) const {
    std::string where = "never";
    int runs = 0;
    for (size_t i = 0; i < events.size(); ++i) {
      if (events[i].rfind(name + "@", 0) != 0) continue;
      ++runs;
      for (size_t j = i + 1; j < events.size(); ++j) {
        if (events[j][0] != '|') continue;
        const auto at = events[j].find('@');
        where = events[j].substr(1, at - 1) + " " + events[i].substr(name.size() + 1);
        break;
      }
    }
    return runs > 1 ? std::to_string(runs) + " runs" : where;
  }

  PassHooks* hooks = nullptr;
  std::map<std::string, std::vector<std::function<void()>>> at_pass_end;  // run after the pass's marker
};

TEST_F(TaskPasses, TaskRegisteredDuringThePassRunsLaterInThatPassAfterEarlierOnes) {
  mgr().addMonoTask(fn_task([this] {
    events.push_back("A@" + std::to_string(frame()));
    mgr().addMonoTask(note("C"));
  }));
  mgr().addMonoTask(note("B"));
  step();
  EXPECT_EQ(events, (std::vector<std::string>{"A@1", "B@1", "C@1", "|update@1", "|late@1", "|gui@1"}));
}

TEST_F(TaskPasses, LongPassKeepsRegistrationOrderThroughout) {
  std::vector<int> order;
  constexpr int kTasks = 1000;
  for (int i = 0; i < kTasks; ++i) {
    mgr().addMonoTask(fn_task([this, &order, i] {
      order.push_back(i);
      if (i % 300 == 0) mgr().addMonoTask(fn_task([&order, i] { order.push_back(kTasks + i); }));
    }));
  }
  step();
  std::vector<int> expected;
  for (int i = 0; i < kTasks; ++i) expected.push_back(i);
  for (int i : {0, 300, 600, 900}) expected.push_back(kTasks + i);
  EXPECT_EQ(order, expected);
  EXPECT_EQ(mgr().monoTaskQueue().pendingTaskCount(), 0u);
}

TEST_F(TaskPasses, EachRegistrationRunsInItsPassAndFrame) {
  struct Case {
    const char* name;
    const char* from;  // "test" (before frame 1), a pass end of frame 1, or a task of the late or GUI pass
    Registration add;
    const char* expected;
  };
  const Case cases[] = {
      {"before/mono", "test", kAddMono, "update 1"},
      {"before/next", "test", kAddNextFrame, "update 2"},
      {"before/later", "test", kAddLater, "late 1"},
      {"before/gui", "test", kAddGui, "gui 1"},
      {"update/mono", "update", kAddMono, "update 2"},
      {"update/next", "update", kAddNextFrame, "update 2"},
      {"update/later", "update", kAddLater, "late 1"},
      {"update/nextLater", "update", kAddNextFrameLater, "late 2"},
      {"update/gui", "update", kAddGui, "gui 1"},
      {"update/guiNext", "update", kAddGuiNextFrame, "gui 2"},
      {"lateTask/next", "lateTask", kAddNextFrame, "update 2"},  // before the swap of frame 1
      {"lateTask/later", "lateTask", kAddLater, "late 1"},       // same pass
      {"late/next", "late", kAddNextFrame, "update 3"},          // after the swap of frame 1
      {"late/nextLater", "late", kAddNextFrameLater, "late 3"},
      {"late/later", "late", kAddLater, "late 2"},
      {"guiTask/gui", "guiTask", kAddGui, "gui 1"},
      {"guiTask/guiNext", "guiTask", kAddGuiNextFrame, "gui 2"},
      {"gui/gui", "gui", kAddGui, "gui 2"},
      {"gui/mono", "gui", kAddMono, "update 2"},
  };
  for (const auto& c : cases) {
    const std::string name = c.name;
    const Registration add = c.add;
    auto reg = [this, name, add] { add(mgr(), note(name)); };
    const std::string from = c.from;
    if (from == "test") {
      reg();
    } else if (from == "lateTask") {
      mgr().addLaterMonoTask(fn_task(reg));
    } else if (from == "guiTask") {
      mgr().addGuiMonoTask(fn_task(reg));
    } else {
      at_pass_end[from].push_back([this, reg] {
        if (frame() == 1) reg();
      });
    }
  }
  step(4);
  for (const auto& c : cases) EXPECT_EQ(ran(c.name), c.expected) << c.name;
}

TEST_F(TaskPasses, TaskReRegisteringItselfForTheNextFrameRunsOncePerFrame) {
  std::vector<int64_t> frames;
  std::shared_ptr<kel::test::FnTask> self;
  self = std::make_shared<kel::test::FnTask>([&] {
    frames.push_back(frame());
    mgr().addNextFrameTask(self);
  });
  mgr().addMonoTask(self);
  step(6);
  EXPECT_EQ(frames, (std::vector<int64_t>{1, 2, 3, 4, 5, 6}));
  self->fn = [] {};  // the manager still holds it; break nothing on tear-down
}

TEST_F(TaskPasses, DelaysThatAreNotPositiveMeanNoDelayAndNullTasksAreIgnored) {
  struct Case {
    const char* name;
    std::function<void(QNMonoTaskMgr&, QNMonoTaskPtr)> add;
    int queue;  // 0 normal, 1 later, 2 GUI, 3 scaled time
  };
  const float nan = std::nanf("");
  const Case cases[] = {
      {"mono 0", [](QNMonoTaskMgr& m, QNMonoTaskPtr t) { m.addMonoTask(t, 0); }, 0},
      {"mono -1", [](QNMonoTaskMgr& m, QNMonoTaskPtr t) { m.addMonoTask(t, -1); }, 0},
      {"mono NaN", [nan](QNMonoTaskMgr& m, QNMonoTaskPtr t) { m.addMonoTask(t, nan); }, 0},
      {"later 0", [](QNMonoTaskMgr& m, QNMonoTaskPtr t) { m.addLaterMonoTask(t, 0); }, 1},
      {"gui -1", [](QNMonoTaskMgr& m, QNMonoTaskPtr t) { m.addGuiMonoTask(t, -1); }, 2},
      {"scaled 0 goes to the normal queue",
       [](QNMonoTaskMgr& m, QNMonoTaskPtr t) { m.addScaleTimeDelayMonoTask(t, 0); }, 0},
      {"scaled -2", [](QNMonoTaskMgr& m, QNMonoTaskPtr t) { m.addScaleTimeDelayMonoTask(t, -2); }, 0},
  };
  auto pending = [this] {
    return std::vector<size_t>{mgr().monoTaskQueue().pendingTaskCount(), mgr().lateMonoTaskQueue().pendingTaskCount(),
                               mgr().guiMonoTaskQueue().pendingTaskCount(),
                               mgr().scaletimeMonoTaskQueue().pendingTaskCount()};
  };
  for (const auto& c : cases) {
    const auto before = pending();
    c.add(mgr(), note(c.name));
    auto expected = before;
    ++expected[c.queue];
    EXPECT_EQ(pending(), expected) << c.name;  // in the queue's current list at once, not in a wheel
    c.add(mgr(), nullptr);
    EXPECT_EQ(pending(), expected) << c.name << " (null task)";
  }
  for (const Registration& add : {kAddMono, kAddLater, kAddGui, kAddNextFrame, kAddNextFrameLater, kAddGuiNextFrame})
    add(mgr(), nullptr);
  mgr().addMonoTask(nullptr, 1);
  mgr().addScaleTimeDelayMonoTask(nullptr, 1);
  step(3);
  for (const auto& c : cases) EXPECT_NE(ran(c.name), "never") << c.name;
  EXPECT_EQ(events.size(), std::size(cases) + 9);  // the tasks and three frames of markers, nothing else
}

TEST_F(TaskPasses, DelayedTaskRegisteredInFrameOneRunsNoEarlierThanFrameThree) {
  hooks->update = [this] {
    mark("update");
    if (frame() != 1) return;
    mgr().addMonoTask(note("mono"), 0.001f);
    mgr().addScaleTimeDelayMonoTask(note("scaled"), 0.001f);
    mgr().addLaterMonoTask(note("later"), 0.001f);
    mgr().addGuiMonoTask(note("gui"), 0.001f);
  };
  step(4);
  EXPECT_EQ(ran("mono"), "update 3");
  EXPECT_EQ(ran("scaled"), "update 3");
  EXPECT_EQ(ran("later"), "late 3");
  EXPECT_EQ(ran("gui"), "gui 3");
}

TEST_F(TaskPasses, RealTimeDelaysRunWhileTheTimeScaleIsZeroAndScaledOnesWait) {
  rt.set_time_scale(0);
  mgr().addMonoTask(note("real"), 1.0f);
  mgr().addLaterMonoTask(note("later"), 0.5f);
  mgr().addGuiMonoTask(note("gui"), 0.5f);
  mgr().addScaleTimeDelayMonoTask(note("scaled"), 1.0f);
  step(96);  // three seconds of real time, none of game time
  // Each reached its wheel in frame 2 (t = 2/32 s); the collection that reaches the due tick
  // queues it for the queue's next pass.
  EXPECT_EQ(ran("real"), "update 35");  // due at 1.0625 s, collected in frame 34
  EXPECT_EQ(ran("later"), "late 19");   // due at 0.5625 s, collected in frame 18
  EXPECT_EQ(ran("gui"), "gui 19");
  EXPECT_EQ(ran("scaled"), "never");
  rt.set_time_scale(1);
  step(40);
  EXPECT_EQ(ran("scaled"), "update 129");  // game time reaches 1.0 s in frame 128
}

TEST_F(TaskPasses, FailingTaskEndsThePassAndTheTasksBehindItRunInTheNextOne) {
  engine::LogCapture log;
  mgr().addMonoTask(note("delayed"), 0.001f);  // reaches the wheel in frame 2's last steps...
  step();
  int failures = 0;
  mgr().addMonoTask(note("A"));
  mgr().addMonoTask(fn_task([&] {
    ++failures;
    throw std::runtime_error("task failed on purpose");
  }));
  mgr().addMonoTask(note("B"));
  step();
  EXPECT_EQ(ran("B"), "never");
  EXPECT_EQ(mgr().monoTaskQueue().pendingTaskCount(), 1u);  // B waits behind the failed task
  step(2);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(ran("A"), "update 2");
  EXPECT_EQ(ran("B"), "update 3");
  EXPECT_EQ(ran("delayed"), "update 4");  // ...which the failure skipped, so it went in frame 3
  EXPECT_TRUE(log.contains("task failed on purpose", static_cast<int>(engine::LogLevel::Error)));
  EXPECT_EQ(ran("|late"), "4 runs");  // the late and GUI passes still ran every frame
}

TEST_F(TaskPasses, SecondDriverLeavesEveryTaskRunningOnceAndLaterDriversStayIdle) {
  auto& second = rt.CreateGameObject("second").AddComponent<QNMonoTaskMono>();
  auto& same_object = driver_object->AddComponent<QNMonoTaskMono>();
  int n = 0;
  for (const Registration& add : {kAddMono, kAddLater, kAddGui, kAddNextFrame, kAddNextFrameLater, kAddGuiNextFrame})
    add(mgr(), note("t" + std::to_string(n++)));
  mgr().addMonoTask(note("t" + std::to_string(n++)), 0.1f);
  mgr().addLaterMonoTask(note("t" + std::to_string(n++)), 0.1f);
  mgr().addGuiMonoTask(note("t" + std::to_string(n++)), 0.1f);
  mgr().addScaleTimeDelayMonoTask(note("t" + std::to_string(n++)), 0.1f);
  step(10);
  EXPECT_TRUE(driver->isEnable());
  EXPECT_FALSE(second.isEnable());
  EXPECT_FALSE(same_object.isEnable());
  for (int i = 0; i < n; ++i) EXPECT_EQ(ran("t" + std::to_string(i)).find(" runs"), std::string::npos) << i;
  for (int i = 0; i < n; ++i) EXPECT_NE(ran("t" + std::to_string(i)), "never") << i;

  // With the working driver gone, tasks wait: nothing hands the queues to a later driver.
  rt.Destroy(driver_object);
  step();
  mgr().addMonoTask(note("orphan"));
  auto& third = rt.CreateGameObject("third").AddComponent<QNMonoTaskMono>();
  step(5);
  EXPECT_FALSE(third.isEnable());
  EXPECT_EQ(ran("orphan"), "never");
  EXPECT_EQ(mgr().monoTaskQueue().pendingTaskCount(), 1u);
}

}  // namespace
