#include "tasks/qn_mono_task_mono.h"

#include "tasks/qn_mono_task_mgr.h"

namespace QNPackage {

// A task that throws ends the pass where it stands: the engine logs the failure, the tasks behind
// it stay queued (the index is past the failed one) and the pass's remaining steps wait for the
// next frame.

void QNMonoTaskMono::Start() {
  if (_g_bIsMonoStarted) return;
  _g_bIsMonoStarted = true;
  _m_bIsEnable = true;
}

void QNMonoTaskMono::_dealTask(const QNMonoTaskPtr& task) {
  if (task) task->deal();
}

void QNMonoTaskMono::Update() {
  if (!_m_bIsEnable) return;
  QNMonoTaskMgr& mgr = QNMonoTaskMgr::instance();
  while (QNMonoTaskPtr task = mgr.popMonoTask()) _dealTask(task);
  mgr.resetMonoTask();
  while (QNMonoTaskPtr task = mgr.popScaletimeMonoTask()) _dealTask(task);
  mgr.resetScaletimeMonoTask();
  mgr.dealTimerMonoTask();
  mgr.dealScaleTimeTimerMonoTask();
}

void QNMonoTaskMono::LateUpdate() {
  if (!_m_bIsEnable) return;
  QNMonoTaskMgr& mgr = QNMonoTaskMgr::instance();
  while (QNMonoTaskPtr task = mgr.popLaterMonoTask()) _dealTask(task);
  mgr.resetLaterMonoTask();
  mgr.dealTimerLaterMonoTask();
  mgr.swapNextFrameTask();
}

void QNMonoTaskMono::OnGUI() {
  if (!_m_bIsEnable) return;
  QNMonoTaskMgr& mgr = QNMonoTaskMgr::instance();
  while (QNMonoTaskPtr task = mgr.popGuiMonoTask()) _dealTask(task);
  mgr.resetGuiMonoTask();
  mgr.dealTimerGuiMonoTask();
  mgr.swapGuiNextFrameTask();
}

}  // namespace QNPackage
