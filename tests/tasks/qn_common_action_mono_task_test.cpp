// Pooled action tasks: the pool's warm-up and growth, one run per hand-out, and use from several
// threads and through the task manager.
#include "tasks/qn_common_action_mono_task.h"

#include <atomic>
#include <thread>
#include <vector>

#include "engine/base/logger.h"
#include "support/task_scheduler_fixture.h"
#include "tasks/qn_common_action_task_cache.h"

namespace {

using QNPackage::QNCommonActionMonoTask;
using QNPackage::QNCommonActionTaskCache;

class ActionTasks : public kel::test::TaskSchedulerTest {
 protected:
  ActionTasks() { QNCommonActionTaskCache::resetInstance(); }
  QNCommonActionTaskCache& pool() { return QNCommonActionTaskCache::instance(); }
};

TEST_F(ActionTasks, SixtyFiveTakenMakeOneMoreAndAllComeBackWhenRun) {
  EXPECT_EQ(pool().totalCreateCount(), 64);
  EXPECT_EQ(pool().enableCount(), 64);
  int runs = 0;
  std::vector<std::shared_ptr<QNCommonActionMonoTask>> tasks;
  for (int i = 0; i < 65; ++i) tasks.push_back(QNCommonActionMonoTask::createCommonActionTask([&] { ++runs; }));
  EXPECT_EQ(pool().totalCreateCount(), 65);
  EXPECT_EQ(pool().enableCount(), 0);
  for (auto& task : tasks) task->deal();
  EXPECT_EQ(runs, 65);
  EXPECT_EQ(pool().enableCount(), 65);
  for (auto& task : tasks) EXPECT_FALSE(task->hasAction());
}

TEST_F(ActionTasks, TaskWithoutActionRunsAsANoOpAndStillReturns) {
  auto task = QNCommonActionMonoTask::createCommonActionTask(nullptr);
  EXPECT_EQ(pool().enableCount(), 63);
  task->deal();
  EXPECT_EQ(pool().enableCount(), 64);
  // Made outside the pool and outside a shared owner: runs, with nowhere to return to.
  int runs = 0;
  QNCommonActionMonoTask loose;
  loose.setAction([&] { ++runs; });
  loose.deal();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(pool().enableCount(), 64);
}

TEST_F(ActionTasks, AHandedOutTaskIsReusedOnlyAfterItRan) {
  auto first = QNCommonActionMonoTask::createCommonActionTask([] {});
  first->deal();
  auto again = QNCommonActionMonoTask::createCommonActionTask([] {});
  EXPECT_EQ(again, first);  // the top of the free stack
}

TEST_F(ActionTasks, RegisteredFromWorkerThreadsTheyRunOnTheMainThreadAndReturn) {
  engine::LogCapture log;  // the pool may grow past its warning count here
  constexpr int kThreads = 4, kEach = 5000;
  const auto main_id = std::this_thread::get_id();
  int runs = 0;
  std::atomic<int> off_main{0};
  std::atomic<int> inline_runs{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < kThreads; ++t) {
    workers.emplace_back([&] {
      for (int i = 0; i < kEach; ++i) {
        mgr().addMonoTask(QNCommonActionMonoTask::createCommonActionTask([&] {
          if (std::this_thread::get_id() != main_id) off_main.fetch_add(1);
          ++runs;
        }));
        // And one run on the worker itself: deal may run on any thread.
        QNCommonActionMonoTask::createCommonActionTask([&] { inline_runs.fetch_add(1); })->deal();
      }
    });
  }
  for (auto& w : workers) w.join();
  step();
  EXPECT_EQ(runs, kThreads * kEach);
  EXPECT_EQ(off_main.load(), 0);
  EXPECT_EQ(inline_runs.load(), kThreads * kEach);
  EXPECT_EQ(pool().enableCount(), pool().totalCreateCount());  // every task is back
}

}  // namespace
