/*
 * Routes each task by when it should run. Immediate tasks go straight to a queue's current list,
 * and next-frame tasks wait in a side list under that queue's lock until a swap moves them over.
 * Delayed tasks pass from a locked cache to a main-thread frame-add list, then to the queue's
 * wheel, and join the current list when due. For each queue the driver pops until it gets none,
 * resets, then deals the timer; the swaps come last in the late and GUI passes.
 */
#include "tasks/qn_mono_task_mgr.h"

namespace QNPackage {

namespace {
// Every queue ticks 60 times a second on a wheel of 500 slots (one revolution: 8 1/3 s).
constexpr int32_t kCheckTimePerSec = 60;
// A delay longer than one revolution waits in a later round: 10 s is 600 ticks, more than the 500
// slots.
constexpr int32_t kCheckAreaSize = 500;

// Made during static initialisation, before any thread can register.
[[maybe_unused]] QNMonoTaskMgr& g_mono_task_mgr_made_at_start = QNMonoTaskMgr::instance();
}  // namespace

// Each queue reads its own clock here and counts deal times from that reading, which is 0 if no
// engine instance exists yet.
QNMonoTaskMgr::QNMonoTaskMgr()
    : _m_tmMonoTaskMgr(kCheckTimePerSec, kCheckAreaSize),
      _m_tmLateMonoTaskMgr(kCheckTimePerSec, kCheckAreaSize),
      _m_tmScaletimeMonoTaskMgr(kCheckTimePerSec, kCheckAreaSize),
      _m_tmGuiMonoTaskMgr(kCheckTimePerSec, kCheckAreaSize) {}

std::unique_ptr<QNMonoTaskMgr>& QNMonoTaskMgr::_g_instance() {
  static std::unique_ptr<QNMonoTaskMgr> instance = std::make_unique<QNMonoTaskMgr>();
  return instance;
}

QNMonoTaskMgr& QNMonoTaskMgr::instance() { return *_g_instance(); }

// The new manager is built before the assignment destroys the old one, so a reference kept from
// instance() dangles afterwards.
void QNMonoTaskMgr::resetInstance() { _g_instance() = std::make_unique<QNMonoTaskMgr>(); }

// Registration.

void QNMonoTaskMgr::_addNow(_AQNMonoTaskSingleTypeMgr& queue, QNMonoTaskPtr task) {
  if (!task) return;
  std::lock_guard lock(queue.queueLock());
  queue.regTask(std::move(task));
}

void QNMonoTaskMgr::_addNextFrame(_AQNMonoTaskSingleTypeMgr& queue, std::vector<QNMonoTaskPtr>& list,
                                  QNMonoTaskPtr task) {
  if (!task) return;
  // The side list has no lock of its own. _moveNextFrame drains it under this same queue lock, so
  // a task lands wholly before or after a swap.
  std::lock_guard lock(queue.queueLock());
  list.push_back(std::move(task));
}

// Callers have already rejected null tasks and non-positive delays. The delay does not start
// counting here: a task added in Update of frame N is moved by that frame's LateUpdate and reaches
// the wheel in Update of frame N+1.
void QNMonoTaskMgr::_addDelayed(DelayCache& cache, QNMonoTaskPtr task, float delayTime) {
  std::lock_guard lock(cache.lock);
  cache.list.push_back({std::move(task), delayTime});
}

void QNMonoTaskMgr::addMonoTask(QNMonoTaskPtr task) { _addNow(_m_tmMonoTaskMgr, std::move(task)); }
void QNMonoTaskMgr::addLaterMonoTask(QNMonoTaskPtr task) { _addNow(_m_tmLateMonoTaskMgr, std::move(task)); }
void QNMonoTaskMgr::addGuiMonoTask(QNMonoTaskPtr task) { _addNow(_m_tmGuiMonoTaskMgr, std::move(task)); }

void QNMonoTaskMgr::addNextFrameTask(QNMonoTaskPtr task) {
  _addNextFrame(_m_tmMonoTaskMgr, _m_lNextFrameMonoTaskList, std::move(task));
}
void QNMonoTaskMgr::addNextFrameLaterTask(QNMonoTaskPtr task) {
  _addNextFrame(_m_tmLateMonoTaskMgr, _m_lNextFrameLaterMonoTaskList, std::move(task));
}
void QNMonoTaskMgr::addGuiNextFrameTask(QNMonoTaskPtr task) {
  _addNextFrame(_m_tmGuiMonoTaskMgr, _m_lGuiNextFrameMonoTaskList, std::move(task));
}

// `!(delayTime > 0)` also catches NaN, which would otherwise reach the wheel as a position.
void QNMonoTaskMgr::addMonoTask(QNMonoTaskPtr task, float delayTime) {
  if (!task) return;
  if (!(delayTime > 0)) return addMonoTask(std::move(task));
  _addDelayed(_m_lCacheDelayTaskInfoList, std::move(task), delayTime);
}

void QNMonoTaskMgr::addLaterMonoTask(QNMonoTaskPtr task, float delayTime) {
  if (!task) return;
  if (!(delayTime > 0)) return addLaterMonoTask(std::move(task));
  _addDelayed(_m_lCacheLaterDelayTaskInfoList, std::move(task), delayTime);
}

void QNMonoTaskMgr::addGuiMonoTask(QNMonoTaskPtr task, float delayTime) {
  if (!task) return;
  if (!(delayTime > 0)) return addGuiMonoTask(std::move(task));
  _addDelayed(_m_lCacheGuiDelayTaskInfoList, std::move(task), delayTime);
}

void QNMonoTaskMgr::addScaleTimeDelayMonoTask(QNMonoTaskPtr task, float delayTime) {
  if (!task) return;
  // The scaled queue is fed only through its wheel, so a task without a delay needs another queue
  // to run on.
  if (!(delayTime > 0)) return addMonoTask(std::move(task));
  _addDelayed(_m_lCacheDelayScaleTimeTaskInfoList, std::move(task), delayTime);
}

// The driver's side.

// The queue takes its own queue lock when it fetches the next batch.
QNMonoTaskPtr QNMonoTaskMgr::_pop(_AQNMonoTaskSingleTypeMgr& queue) { return queue.popCurrentTask(); }

void QNMonoTaskMgr::_reset(_AQNMonoTaskSingleTypeMgr& queue) {
  std::lock_guard lock(queue.queueLock());
  queue.resetCurrentTask();
}

QNMonoTaskPtr QNMonoTaskMgr::popMonoTask() { return _pop(_m_tmMonoTaskMgr); }
QNMonoTaskPtr QNMonoTaskMgr::popLaterMonoTask() { return _pop(_m_tmLateMonoTaskMgr); }
QNMonoTaskPtr QNMonoTaskMgr::popScaletimeMonoTask() { return _pop(_m_tmScaletimeMonoTaskMgr); }
QNMonoTaskPtr QNMonoTaskMgr::popGuiMonoTask() { return _pop(_m_tmGuiMonoTaskMgr); }
void QNMonoTaskMgr::resetMonoTask() { _reset(_m_tmMonoTaskMgr); }
void QNMonoTaskMgr::resetLaterMonoTask() { _reset(_m_tmLateMonoTaskMgr); }
void QNMonoTaskMgr::resetScaletimeMonoTask() { _reset(_m_tmScaletimeMonoTaskMgr); }
void QNMonoTaskMgr::resetGuiMonoTask() { _reset(_m_tmGuiMonoTaskMgr); }

// Runs after the pass has been reset, so tasks found due here wait for the queue's next pass.
// frameAdd is touched by the main thread alone and needs no lock.
void QNMonoTaskMgr::_dealTimer(_AQNMonoTaskSingleTypeMgr& queue, std::vector<QNDelayMonoTaskInfo>& frameAdd) {
  for (auto& info : frameAdd) {
    if (info.task) queue.regTask(std::move(info.task), info.delayTime);
  }
  frameAdd.clear();
  // Checked after the new tasks are placed, so the wheel already holds them when due ticks are
  // collected.
  queue.frameCheckTask();
}

void QNMonoTaskMgr::dealTimerMonoTask() { _dealTimer(_m_tmMonoTaskMgr, _m_lFrameAddDelayTaskInfoList); }
void QNMonoTaskMgr::dealTimerLaterMonoTask() { _dealTimer(_m_tmLateMonoTaskMgr, _m_lFrameAddLaterDelayTaskInfoList); }
void QNMonoTaskMgr::dealTimerGuiMonoTask() { _dealTimer(_m_tmGuiMonoTaskMgr, _m_lFrameAddGuiDelayTaskInfoList); }
void QNMonoTaskMgr::dealScaleTimeTimerMonoTask() {
  _dealTimer(_m_tmScaletimeMonoTaskMgr, _m_lFrameAddDelayScaleTimeTaskInfoList);
}

void QNMonoTaskMgr::_moveNextFrame(_AQNMonoTaskSingleTypeMgr& queue, std::vector<QNMonoTaskPtr>& list) {
  std::lock_guard lock(queue.queueLock());
  queue.regTask(std::move(list));
  // regTask moves the entries out but leaves the emptied pointers behind; clearing drops them
  // before the lock is released.
  list.clear();
}

void QNMonoTaskMgr::_moveCache(DelayCache& cache, std::vector<QNDelayMonoTaskInfo>& frameAdd) {
  std::lock_guard lock(cache.lock);
  // Appends rather than swaps, because frameAdd may still hold entries from a frame whose pass
  // ended early on a throwing task.
  for (auto& info : cache.list) frameAdd.push_back(std::move(info));
  cache.list.clear();
}

// Called at the end of LateUpdate, so moved tasks first run in the next frame's passes. The locks
// are taken one after another, never nested. The scaled queue has no next-frame list, only a delay
// cache.
void QNMonoTaskMgr::swapNextFrameTask() {
  _moveNextFrame(_m_tmMonoTaskMgr, _m_lNextFrameMonoTaskList);
  _moveNextFrame(_m_tmLateMonoTaskMgr, _m_lNextFrameLaterMonoTaskList);
  _moveCache(_m_lCacheDelayTaskInfoList, _m_lFrameAddDelayTaskInfoList);
  _moveCache(_m_lCacheLaterDelayTaskInfoList, _m_lFrameAddLaterDelayTaskInfoList);
  _moveCache(_m_lCacheDelayScaleTimeTaskInfoList, _m_lFrameAddDelayScaleTimeTaskInfoList);
}

// Kept apart from swapNextFrameTask because the GUI pass calls it, after its own timer step.
void QNMonoTaskMgr::swapGuiNextFrameTask() {
  _moveNextFrame(_m_tmGuiMonoTaskMgr, _m_lGuiNextFrameMonoTaskList);
  _moveCache(_m_lCacheGuiDelayTaskInfoList, _m_lFrameAddGuiDelayTaskInfoList);
}

}  // namespace QNPackage
