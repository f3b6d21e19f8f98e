// A stepped engine with a fresh task manager and one task driver, and tasks that run a lambda,
// for the frame task scheduler's tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/runtime.h"
#include "tasks/qn_base_mono_task.h"
#include "tasks/qn_mono_task_mgr.h"
#include "tasks/qn_mono_task_mono.h"

namespace kel::test {

// A task that runs a function (a plain task, not the pooled one, so pool state stays out of it).
struct FnTask final : QNPackage::_IQNBaseMonoTask {
  explicit FnTask(std::function<void()> f) : fn(std::move(f)) {}
  void deal() override { fn(); }
  std::function<void()> fn;
};

inline QNPackage::QNMonoTaskPtr fn_task(std::function<void()> f) { return std::make_shared<FnTask>(std::move(f)); }

// A behaviour that calls hooks from its own Update, LateUpdate and OnGUI (added after the driver,
// so its Update runs after the driver's per-frame pass).
struct PassHooks final : engine::Behaviour {
  std::function<void()> update, late, gui;
  void Update() override {
    if (update) update();
  }
  void LateUpdate() override {
    if (late) late();
  }
  void OnGUI() override {
    if (gui) gui();
  }
};

class TaskSchedulerTest : public ::testing::Test {
 protected:
  // Binary-exact frame length, so frame times add up without rounding.
  static constexpr double kFrame = 1.0 / 32;

  TaskSchedulerTest() {
    // After the engine exists, so the queues' clocks start at its time 0.
    QNPackage::QNMonoTaskMgr::resetInstance();
    QNPackage::QNMonoTaskMono::resetMonoStarted();
    driver_object = &rt.CreateGameObject("AppMain");
    driver = &driver_object->AddComponent<QNPackage::QNMonoTaskMono>();
  }

  QNPackage::QNMonoTaskMgr& mgr() { return QNPackage::QNMonoTaskMgr::instance(); }
  int64_t frame() const { return rt.time().frameCount; }
  void step(int frames = 1) {
    for (int i = 0; i < frames; ++i) rt.step(kFrame);
  }
  // A task that notes "name@frame" in `events`.
  QNPackage::QNMonoTaskPtr note(const std::string& name) {
    return fn_task([this, name] { events.push_back(name + "@" + std::to_string(frame())); });
  }

  std::vector<std::string> events;  // declared before the runtime: tear-down may still note
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  engine::GameObject* driver_object = nullptr;
  QNPackage::QNMonoTaskMono* driver = nullptr;
};

}  // namespace kel::test
