// The timing wheel of a task queue: positions of deal times, collection in tick order, catch-up
// after a stall, the round error of a slot found behind, and the clamps.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/logger.h"
#include "support/task_scheduler_fixture.h"
#include "tasks/qn_mono_task_realtime_single_type_mgr.h"
#include "tasks/qn_mono_task_timing_node.h"

namespace {

using kel::test::fn_task;
using QNPackage::QNMonoTaskPtr;
using QNPackage::QNMonoTaskRealtimeSingleTypeMgr;
using QNPackage::QNMonoTaskTimingNode;

constexpr int32_t kMaxTick = std::numeric_limits<int32_t>::max();

// A lone real-time queue on a stepped engine, collected by hand.
class TimingWheel : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 64;

  QNMonoTaskPtr note(const std::string& name) {
    return fn_task([this, name] { delivered.push_back(name + "@" + std::to_string(rt.time().unscaledTime)); });
  }
  // One collection at the current frame time; runs what it delivered.
  void collect() {
    queue.frameCheckTask();
    while (QNMonoTaskPtr task = queue.popCurrentTask()) task->deal();
    queue.resetCurrentTask();
  }
  void step_and_collect(int frames) {
    for (int i = 0; i < frames; ++i) {
      rt.step(kFrame);
      collect();
    }
  }

  std::vector<std::string> delivered;
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  QNMonoTaskRealtimeSingleTypeMgr queue{60, 500};
};

std::string at(const char* name, double seconds) { return std::string(name) + "@" + std::to_string(seconds); }

TEST(TimingWheelConstruction, ClampsTicksPerSecondAndSlotCount) {
  struct Case {
    int32_t ticks, slots, want_ticks, want_slots;
  };
  const Case cases[] = {{0, 100, 1, 300},  {1000, 5000, 100, 2000}, {60, 500, 60, 500},
                        {-7, 299, 1, 300}, {100, 2000, 100, 2000},  {1, 300, 1, 300}};
  for (const auto& c : cases) {
    QNMonoTaskRealtimeSingleTypeMgr queue(c.ticks, c.slots);
    EXPECT_EQ(queue.checkTimePerSec(), c.want_ticks) << c.ticks;
    EXPECT_EQ(queue.timingTaskCheckAreaSize(), c.want_slots) << c.slots;
    EXPECT_EQ(queue.timingNode(c.want_slots - 1).curRound(), 0);
  }
}

TEST_F(TimingWheel, DealTimesLandOnTheirTickRevolutionAndSlot) {
  EXPECT_EQ(queue.tickOf(1.0f), 61);
  EXPECT_EQ(queue.tickOf(9.0f), 541);
  EXPECT_EQ(queue.tickOf(30.0f), 1801);
  queue.regTask(note("1s"), 1.0f);
  queue.regTask(note("9s"), 9.0f);
  queue.regTask(note("30s"), 30.0f);
  EXPECT_EQ(queue.timingNode(61).curRoundTaskCount(), 1u);                // revolution 0: this slot's current one
  EXPECT_EQ(queue.timingNode(41).nextRoundTaskCount(), 1u);               // revolution 1: its next one
  EXPECT_EQ(queue.timingNode(301).farRounds(), std::vector<int32_t>{3});  // revolution 3: far list
  EXPECT_EQ(queue.pendingTaskCount(), 0u);

  step_and_collect(64 * 10);
  // Each is collected exactly when the clock reaches its tick.
  EXPECT_EQ(delivered, (std::vector<std::string>{at("1s", 1.0), at("9s", 9.0)}));
  EXPECT_EQ(queue.timingNode(301).farRounds(), std::vector<int32_t>{3});  // visited once, in revolution 0
  step_and_collect(64 * 5);
  // At 15 s slot 301 has been visited in revolutions 0 and 1: the far entry is its next round now.
  EXPECT_EQ(queue.timingNode(301).curRound(), 2);
  EXPECT_EQ(queue.timingNode(301).nextRoundTaskCount(), 1u);
  EXPECT_TRUE(queue.timingNode(301).farRounds().empty());

  step_and_collect(64 * 16);
  EXPECT_EQ(delivered, (std::vector<std::string>{at("1s", 1.0), at("9s", 9.0), at("30s", 30.0)}));
}

TEST_F(TimingWheel, PositionAlreadyCollectedMovesOneTickOnAndIsNotLost) {
  step_and_collect(32);  // t = 0.5 s: tick 31 collected
  ASSERT_EQ(queue.lastCheckTick(), 31);
  EXPECT_TRUE(queue._regTimingTask(0.5f, note("same")));
  EXPECT_EQ(queue.timingNode(32).curRoundTaskCount(), 1u);
  collect();
  step_and_collect(1);  // t = 0.515625: still tick 31
  EXPECT_TRUE(delivered.empty());
  step_and_collect(1);  // t = 0.53125: tick 32
  EXPECT_EQ(delivered, std::vector<std::string>{at("same", 0.53125)});
}

TEST_F(TimingWheel, PositionInAnEarlierRevolutionIsRefused) {
  step_and_collect(64 * 10);
  EXPECT_FALSE(queue._regTimingTask(0.25f, note("past")));
  EXPECT_FALSE(queue._regTimingTask(1.0f, nullptr));
}

TEST_F(TimingWheel, EqualDealTimesComeOutInRegistrationOrder) {
  queue.regTask(note("a"), 2.0f);
  queue.regTask(note("c"), 1.5f);
  queue.regTask(note("b"), 2.0f);
  queue.regTask(note("d"), 2.0f + 1.0f / 600);  // same tick as 2.0
  step_and_collect(64 * 3);
  EXPECT_EQ(delivered, (std::vector<std::string>{at("c", 1.5), at("a", 2.0), at("b", 2.0), at("d", 2.0)}));
}

TEST_F(TimingWheel, SlotBehindTheCollectedRevolutionLogsCatchesUpAndDeliversAll) {
  engine::LogCapture log;
  QNMonoTaskTimingNode node;
  std::vector<std::string> order;
  auto named = [&](std::string name) { return fn_task([&order, name] { order.push_back(name); }); };
  ASSERT_TRUE(node.addTimingTask(0, named("r0")));
  ASSERT_TRUE(node.addTimingTask(1, named("r1")));
  ASSERT_TRUE(node.addTimingTask(3, named("r3")));
  ASSERT_TRUE(node.addTimingTask(2, named("r2")));
  ASSERT_TRUE(node.addTimingTask(5, named("r5")));
  EXPECT_EQ(node.farRounds(), (std::vector<int32_t>{2, 3, 5}));
  std::vector<QNMonoTaskPtr> rec;
  node.popAllRoundTaskAndMoveNextRound(3, &rec);
  for (auto& t : rec) t->deal();
  EXPECT_EQ(order, (std::vector<std::string>{"r0", "r1", "r2", "r3"}));
  EXPECT_TRUE(log.contains("Timing Syn Task Round Error! pop round: 3 - current round: 0",
                           static_cast<int>(engine::LogLevel::Error)));
  EXPECT_EQ(node.curRound(), 4);
  EXPECT_EQ(node.nextRound(), 5);
  EXPECT_EQ(node.nextRoundTaskCount(), 1u);  // round 5 is now the next one
  EXPECT_FALSE(node.addTimingTask(3, named("late")));
  node.popAllRoundTaskAndMoveNextRound(2, &rec);  // a round already passed does nothing
  node.popAllRoundTaskAndMoveNextRound(4, nullptr);
  EXPECT_EQ(node.curRound(), 4);
  EXPECT_EQ(log.count("Timing Syn Task Round Error!"), 1);
}

TEST_F(TimingWheel, TicksBeyondThirtyTwoBitsAreClampedToTheLastTick) {
  EXPECT_EQ(queue.tickOf(35791392.0f), 2147483521);  // x 60 = 2147483520: still fits
  EXPECT_EQ(queue.tickOf(35791396.0f), kMaxTick);    // rounds to 2^31 ticks: would wrap negative
  EXPECT_EQ(queue.tickOf(1e9f), kMaxTick);
  EXPECT_EQ(queue.tickOf(std::numeric_limits<float>::infinity()), kMaxTick);
  EXPECT_EQ(queue.tickOf(-3.0f), 1);  // before the queue's start
  EXPECT_EQ(queue.tickOf(std::nanf("")), 1);

  queue.regTask(note("far"), 1e9f);
  queue.regTask(note("forever"), std::numeric_limits<float>::infinity());
  EXPECT_EQ(queue.timingNode(kMaxTick % 500).farRounds(), std::vector<int32_t>{kMaxTick / 500});
  EXPECT_EQ(queue.pendingTaskCount(), 0u);  // neither wrapped round to "already due"
  clock.advance(600);
  step_and_collect(1);
  EXPECT_TRUE(delivered.empty());
}

class TenMinuteStall : public kel::test::TaskSchedulerTest {};

TEST_F(TenMinuteStall, OneCollectionDeliversEverythingDueInTimeOrder) {
  engine::LogCapture log;
  for (float delay : {599.0f, 0.5f, 300.0f, 60.0f, 700.0f, 5.0f, 299.5f})
    mgr().addMonoTask(note("d" + std::to_string(static_cast<int>(delay * 100))), delay);
  step(2);  // on the wheel since frame 2
  clock.advance(600);
  step(2);  // frame 3 collects after the stall; frame 4 runs what it collected
  EXPECT_EQ(events, (std::vector<std::string>{"d50@4", "d500@4", "d6000@4", "d29950@4", "d30000@4", "d59900@4"}));
  EXPECT_EQ(mgr().monoTaskQueue().lastCheckRound(), 72);  // 36000 ticks walked in one call
  clock.advance(100);
  step(2);
  EXPECT_EQ(events.back(), "d70000@6");
  EXPECT_FALSE(log.contains("Round Error"));
}

}  // namespace
