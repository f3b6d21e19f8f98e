/*
 * Combines a list of tasks ready to run with a timing wheel for delayed ones. A delay becomes a
 * tick, split into a round and a slot; frameCheckTask walks the slots up to the present tick and
 * appends what they release to the ready list. popCurrentTask hands that list out in batches, and
 * resetCurrentTask then drops the used slots. The list lock is the innermost: it is taken after
 * the queue lock or the wheel lock, and that order must hold.
 */
#include "tasks/qn_mono_task_single_type_mgr.h"

#include <algorithm>
#include <limits>

namespace QNPackage {

// Members are initialised in declaration order, so the area size must be declared before the node
// array that uses it. The clamps also keep both divisors and multipliers positive.
_AQNMonoTaskSingleTypeMgr::_AQNMonoTaskSingleTypeMgr(int32_t checkTimePerSec, int32_t checkAreaNodeSize,
                                                     float startTime)
    : _m_iCheckTimePerSec(std::clamp(checkTimePerSec, 1, 100)),
      _m_iTimingTaskCheckAreaSize(std::clamp(checkAreaNodeSize, 300, 2000)),
      _m_fTimingTaskMgrStartTime(startTime),
      _m_arrTimingTaskNodeList(std::make_unique<QNMonoTaskTimingNode[]>(_m_iTimingTaskCheckAreaSize)) {}

void _AQNMonoTaskSingleTypeMgr::regTask(QNMonoTaskPtr task) {
  if (!task) return;
  std::lock_guard lock(_m_listLock);
  _m_lCurrentTaskList.push_back(std::move(task));
}

void _AQNMonoTaskSingleTypeMgr::regTask(std::vector<QNMonoTaskPtr>&& taskList) {
  std::lock_guard lock(_m_listLock);
  for (auto& task : taskList) {
    if (task) _m_lCurrentTaskList.push_back(std::move(task));
  }
}

void _AQNMonoTaskSingleTypeMgr::regTask(QNMonoTaskPtr task, float time) {
  if (!task) return;
  std::lock_guard wheel(_m_wheelLock);
  // NaN counts as no delay: it would otherwise land on an arbitrary tick.
  if (!(time > 0)) {
    regTask(std::move(task));
    return;
  }
  const float dealTime = _getNowTime() + time - _m_fTimingTaskMgrStartTime;
  // The task is passed as a copy: if the node refuses it, `task` is still there to be queued at
  // once.
  if (!_placeTimingTaskLocked(dealTime, task)) regTask(std::move(task));
}

QNMonoTaskPtr _AQNMonoTaskSingleTypeMgr::popCurrentTask() {
  // The lists are locked only when the batch has run out, so most of the driver's calls need no
  // lock while other threads register.
  if (_m_iTakenIndex == _m_lTakenTaskList.size()) {
    _m_lTakenTaskList.clear();
    _m_iTakenIndex = 0;
    std::lock_guard queue(_m_queueLock);
    std::lock_guard list(_m_listLock);
    const int32_t end = std::min(static_cast<int32_t>(_m_lCurrentTaskList.size()), _m_iCurTaskIndex + kTakeBatch);
    // The slots stay until reset; moving out keeps the queue from holding tasks that ran.
    for (int32_t i = _m_iCurTaskIndex; i < end; ++i) _m_lTakenTaskList.push_back(std::move(_m_lCurrentTaskList[i]));
    _m_iCurTaskIndex = end;
    if (_m_lTakenTaskList.empty()) return nullptr;
  }
  // The index moves on before the task runs, so a task that throws is not handed out again.
  return std::move(_m_lTakenTaskList[_m_iTakenIndex++]);
}

// With 5 slots and 3 taken, the last two move to the front and the index returns to 0. Both steps
// share one lock, as the index counts from the front and a stale one would skip tasks.
void _AQNMonoTaskSingleTypeMgr::resetCurrentTask() {
  std::lock_guard lock(_m_listLock);
  // Only the taken prefix goes: whatever another thread appended after the last take stays.
  _m_lCurrentTaskList.erase(_m_lCurrentTaskList.begin(), _m_lCurrentTaskList.begin() + _m_iCurTaskIndex);
  _m_iCurTaskIndex = 0;
}

void _AQNMonoTaskSingleTypeMgr::_popTimerTask(std::vector<QNMonoTaskPtr>* recList) {
  std::lock_guard wheel(_m_wheelLock);
  _popTimerTaskLocked(recList);
}

void _AQNMonoTaskSingleTypeMgr::_registerTaskList(std::vector<QNMonoTaskPtr>& taskList) {
  regTask(std::move(taskList));
  taskList.clear();
}

// `dealTime` counts from the wheel's start time. On false the task is not queued here, unlike in
// regTask.
bool _AQNMonoTaskSingleTypeMgr::_regTimingTask(float dealTime, QNMonoTaskPtr task) {
  std::lock_guard wheel(_m_wheelLock);
  return _placeTimingTaskLocked(dealTime, std::move(task));
}

void _AQNMonoTaskSingleTypeMgr::frameCheckTask() {
  // The wheel lock covers the reusable list too, so two callers cannot share it.
  std::lock_guard wheel(_m_wheelLock);
  _popTimerTaskLocked(&_m_lTmpTimingTaskList);
  _registerTaskList(_m_lTmpTimingTaskList);
}

int32_t _AQNMonoTaskSingleTypeMgr::lastCheckRound() const {
  std::lock_guard wheel(_m_wheelLock);
  return _m_iLastCheckRound;
}

int32_t _AQNMonoTaskSingleTypeMgr::lastCheckTick() const {
  std::lock_guard wheel(_m_wheelLock);
  return _m_iLastCheckTick;
}

size_t _AQNMonoTaskSingleTypeMgr::pendingTaskCount() const {
  std::lock_guard lock(_m_listLock);
  // Slots not yet fetched plus fetched tasks not yet handed out: with 10 slots, 8 fetched and 3 of
  // those handed out, 2 + 5 = 7.
  return _m_lCurrentTaskList.size() - static_cast<size_t>(_m_iCurTaskIndex) +
         (_m_lTakenTaskList.size() - _m_iTakenIndex);
}

int32_t _AQNMonoTaskSingleTypeMgr::tickOf(float seconds) const {
  // At 60 ticks a second, 0.5 s gives 30 and so tick 31. Due times and clock readings both go
  // through here, so they round alike; a task may come up to one tick early.
  const float ticks = seconds * static_cast<float>(_m_iCheckTimePerSec);  // 32-bit float, as placed
  if (!(ticks >= 0)) return 1;
  // 2^31 is the first float whose truncation no longer fits; every float below it leaves room for the + 1.
  if (ticks >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(ticks) + 1;
}

// The caller holds the wheel lock. On a wheel of 500 slots, 10 s at 60 ticks a second is tick 601,
// which is round 1, slot 101.
bool _AQNMonoTaskSingleTypeMgr::_placeTimingTaskLocked(float dealTime, QNMonoTaskPtr task) {
  const int32_t tick = tickOf(dealTime);
  int32_t round = tick / _m_iTimingTaskCheckAreaSize;
  int32_t slot = tick % _m_iTimingTaskCheckAreaSize;
  if (slot <= _m_iLastCheckTick && round <= _m_iLastCheckRound) {
    // Already collected: one tick on, so the next collection still finds it.
    if (++slot >= _m_iTimingTaskCheckAreaSize) {
      // Past slot 499 of round 0 comes slot 0 of round 1.
      slot -= _m_iTimingTaskCheckAreaSize;
      ++round;
    }
  }
  return _m_arrTimingTaskNodeList[slot].addTimingTask(round, std::move(task));
}

void _AQNMonoTaskSingleTypeMgr::_popTimerTaskLocked(std::vector<QNMonoTaskPtr>* recList) {
  if (!recList) return;
  const int32_t tick = tickOf(_getNowTime() - _m_fTimingTaskMgrStartTime);
  const int32_t targetRound = tick / _m_iTimingTaskCheckAreaSize;
  const int32_t targetSlot = tick % _m_iTimingTaskCheckAreaSize;
  // Visits each slot passed since the last check, so a slow frame loses nothing: from tick 31 to
  // 34 it collects 32, 33 and 34. A second check within the same tick collects nothing.
  while (!(_m_iLastCheckTick >= targetSlot && _m_iLastCheckRound >= targetRound)) {
    if (++_m_iLastCheckTick >= _m_iTimingTaskCheckAreaSize) {
      _m_iLastCheckTick -= _m_iTimingTaskCheckAreaSize;
      ++_m_iLastCheckRound;
    }
    _m_arrTimingTaskNodeList[_m_iLastCheckTick].popAllRoundTaskAndMoveNextRound(_m_iLastCheckRound, recList);
  }
}

}  // namespace QNPackage
