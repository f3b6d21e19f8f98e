// The routine dealer: requests from any thread start in arrival order on the one working driver.
#include "tasks/qn_mono_coroutine_dealer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "tasks/qn_coroutine_dealer_mgr.h"

namespace {

using QNPackage::_IQNCoroutineDealer;
using QNPackage::QNCoroutineDealerMgr;
using QNPackage::QNMonoCoroutineDealer;

// Runs routines through the path a caller uses: a request wraps a factory, the manager queues it,
// and the driver component takes it out during an engine step and starts the routine it returns.
// Routines write their name and frame number to a shared event list, which the tests compare with
// the expected order. Frames advance only when a test steps the runtime, so the numbers are exact.
struct RoutineRequest final : _IQNCoroutineDealer {
  explicit RoutineRequest(std::function<std::shared_ptr<engine::Enumerator>()> m) : make(std::move(m)) {}
  std::shared_ptr<engine::Enumerator> dealCoroutine() override { return make(); }
  std::function<std::shared_ptr<engine::Enumerator>()> make;
};

class CoroutineDealer : public ::testing::Test {
 protected:
  CoroutineDealer() {
    // The manager instance and the started mark are static and outlive a test. Both are reset
    // before AddComponent, so that this test's driver is the first one and becomes the working
    // driver.
    QNCoroutineDealerMgr::resetInstance();
    QNMonoCoroutineDealer::resetMonoStarted();
    driver_object = &rt.CreateGameObject("dealer");
    driver = &driver_object->AddComponent<QNMonoCoroutineDealer>();
  }
  QNCoroutineDealerMgr& mgr() { return QNCoroutineDealerMgr::instance(); }
  int64_t frame() const { return rt.time().frameCount; }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) rt.step(1.0 / 32);
  }
  // A routine that notes its first step and every later one.
  engine::Routine noting(std::string name, int steps) {
    events.push_back(name + ":start@" + std::to_string(frame()));
    for (int i = 0; i < steps; ++i) {
      co_yield engine::NextFrame{};
      events.push_back(name + ":step@" + std::to_string(frame()));
    }
  }
  std::shared_ptr<_IQNCoroutineDealer> request(std::string name, int steps = 1) {
    // The lambda copies name and steps because it runs in a later frame, after request has
    // returned.
    return std::make_shared<RoutineRequest>(
        [this, name, steps] { return std::make_shared<engine::Routine>(noting(name, steps)); });
  }

  std::vector<std::string> events;
  // Declared before rt, which receives it on construction and is destroyed before it.
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  engine::GameObject* driver_object = nullptr;
  QNMonoCoroutineDealer* driver = nullptr;
};

TEST_F(CoroutineDealer, RequestsQueuedInOneFrameStartInOrderInTheNextFrame) {
  step();
  mgr().addCoroutine(request("a"));
  std::thread other([&] { mgr().addCoroutine(request("b")); });  // any thread may ask
  // Joining here fixes the arrival order, so b is certain to be queued behind a.
  other.join();
  mgr().addCoroutine(nullptr);
  EXPECT_EQ(mgr().pendingCount(), 2u);
  // Both requests were made after frame 1. Frame 2 starts them, and frame 3 resumes them after
  // their NextFrame.
  step(2);
  EXPECT_EQ(events, (std::vector<std::string>{"a:start@2", "b:start@2", "a:step@3", "b:step@3"}));
  EXPECT_EQ(mgr().pendingCount(), 0u);
}

TEST_F(CoroutineDealer, RoutinesRunOnTheWorkingDriverAndASecondDriverStartsNothing) {
  step();
  auto& second = rt.CreateGameObject("second").AddComponent<QNMonoCoroutineDealer>();
  step();
  EXPECT_TRUE(driver->isEnable());
  EXPECT_FALSE(second.isEnable());
  mgr().addCoroutine(request("long", 100));
  step(2);
  EXPECT_EQ(events, (std::vector<std::string>{"long:start@3", "long:step@4"}));
  rt.Destroy(driver_object);  // its routines end with it
  step();
  // Cleared so that the emptiness check below covers only what happens after the driver is gone.
  // The second driver does not take over, so the orphan stays queued.
  events.clear();
  mgr().addCoroutine(request("orphan"));
  step(3);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(mgr().pendingCount(), 1u);
  mgr().clearAllCoroutineObj();
  EXPECT_EQ(mgr().popCoroutineObj(), nullptr);
}

TEST_F(CoroutineDealer, RequestWithoutARoutineIsSkippedWithAWarning) {
  engine::LogCapture log;
  mgr().addCoroutine(std::make_shared<RoutineRequest>([] { return nullptr; }));
  mgr().addCoroutine(request("after"));
  // Both requests are handled in this one frame: the empty one does not hold up the one behind it.
  step();
  EXPECT_EQ(events, std::vector<std::string>{"after:start@1"});
  EXPECT_TRUE(log.contains("gave no routine", static_cast<int>(engine::LogLevel::Warning)));
}

}  // namespace
