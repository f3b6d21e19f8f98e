// Eight threads register 100,000 tasks each, of every kind, while the main thread runs frames:
// every task runs exactly once, on the main thread.
#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "support/task_scheduler_fixture.h"

namespace {

using QNPackage::_IQNBaseMonoTask;
using QNPackage::QNMonoTaskMgr;

constexpr int kThreads = 8;
constexpr int kPerThread = 100000;

struct Tally {
  std::thread::id main_thread;
  std::vector<uint8_t> runs;  // written on the main thread only: a run elsewhere is a data race
  std::atomic<int> off_main{0};
};

// The per-task work is kept tiny so the test stays quick under ThreadSanitizer.
struct CountedTask final : _IQNBaseMonoTask {
  CountedTask(Tally& t, uint32_t i) : tally(t), id(i) {}
  void deal() override {
    if (std::this_thread::get_id() != tally.main_thread) tally.off_main.fetch_add(1, std::memory_order_relaxed);
    ++tally.runs[id];
  }
  Tally& tally;
  uint32_t id;
};

void register_one(QNMonoTaskMgr& mgr, std::shared_ptr<CountedTask> task, uint32_t i) {
  const float delay = 0.01f * static_cast<float>(i % 16 + 1);  // up to 0.16 s
  switch (i % 10) {
    case 0: mgr.addMonoTask(std::move(task)); break;
    case 1: mgr.addNextFrameTask(std::move(task)); break;
    case 2: mgr.addMonoTask(std::move(task), delay); break;
    case 3: mgr.addLaterMonoTask(std::move(task)); break;
    case 4: mgr.addNextFrameLaterTask(std::move(task)); break;
    case 5: mgr.addLaterMonoTask(std::move(task), delay); break;
    case 6: mgr.addGuiMonoTask(std::move(task)); break;
    case 7: mgr.addGuiNextFrameTask(std::move(task)); break;
    case 8: mgr.addGuiMonoTask(std::move(task), delay); break;
    default: mgr.addScaleTimeDelayMonoTask(std::move(task), delay); break;
  }
}

class TaskStress : public kel::test::TaskSchedulerTest {};

TEST_F(TaskStress, EveryTaskFromEightThreadsRunsExactlyOnceOnTheMainThread) {
  Tally tally;
  tally.main_thread = std::this_thread::get_id();
  tally.runs.assign(static_cast<size_t>(kThreads) * kPerThread, 0);
  std::atomic<int> finished{0};
  QNMonoTaskMgr& manager = mgr();

  std::vector<std::thread> producers;
  for (int t = 0; t < kThreads; ++t) {
    producers.emplace_back([&, t] {
      for (uint32_t i = 0; i < kPerThread; ++i) {
        const uint32_t id = static_cast<uint32_t>(t) * kPerThread + i;
        register_one(manager, std::make_shared<CountedTask>(tally, id), id);
      }
      finished.fetch_add(1, std::memory_order_release);
    });
  }
  int64_t frames_while_registering = 0;
  while (finished.load(std::memory_order_acquire) < kThreads) {
    step();
    ++frames_while_registering;
  }
  for (auto& p : producers) p.join();
  // Enough frames for the longest path: next-frame hand-over, the delay cache, 0.16 s on a wheel.
  step(16);

  size_t never = 0, twice = 0;
  for (uint8_t n : tally.runs) {
    never += n == 0;
    twice += n > 1;
  }
  EXPECT_EQ(never, 0u);
  EXPECT_EQ(twice, 0u);
  EXPECT_EQ(tally.off_main.load(), 0);
  EXPECT_GT(frames_while_registering, 0);
  for (const auto* queue : {&manager.monoTaskQueue(), &manager.lateMonoTaskQueue(), &manager.guiMonoTaskQueue(),
                            &manager.scaletimeMonoTaskQueue()})
    EXPECT_EQ(queue->pendingTaskCount(), 0u);
}

}  // namespace
