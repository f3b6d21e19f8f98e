// The task manager's driver: runs the per-frame pass in Update, the late pass and the next-frame
// swaps in LateUpdate, and the GUI pass in OnGUI. Only the first driver ever started in the
// process runs the queues; any later one stays idle, so no task runs twice.
#pragma once

#include <string>

#include "engine/object/component.h"
#include "tasks/qn_base_mono_task.h"

namespace QNPackage {

class QNMonoTaskMono : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "QNPackage.QNMonoTaskMono";
  std::string type_name() const override { return kTypeName; }

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnGUI() override;

  // True for the driver that runs the queues.
  bool isEnable() const { return _m_bIsEnable; }
  static bool isMonoStarted() { return _g_bIsMonoStarted; }
  // For tests only: lets the next driver to start run the queues again.
  static void resetMonoStarted() { _g_bIsMonoStarted = false; }

 private:
  static void _dealTask(const QNMonoTaskPtr& task);

  static inline bool _g_bIsMonoStarted = false;  // main thread only
  bool _m_bIsEnable = false;
};

}  // namespace QNPackage
