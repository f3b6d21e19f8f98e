// One task queue of the task manager: the current list that a pass walks by index, and a timing
// wheel on the queue's own clock for delayed tasks. Subclasses give the clock.
//
// Locks, in the order they may nest: queue lock, then list lock; wheel lock, then a slot's lock,
// and wheel lock, then list lock. None is held while a task runs.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "tasks/qn_base_mono_task.h"
#include "tasks/qn_mono_task_timing_node.h"

namespace QNPackage {

class _AQNMonoTaskSingleTypeMgr {
 public:
  virtual ~_AQNMonoTaskSingleTypeMgr() = default;
  _AQNMonoTaskSingleTypeMgr(const _AQNMonoTaskSingleTypeMgr&) = delete;
  _AQNMonoTaskSingleTypeMgr& operator=(const _AQNMonoTaskSingleTypeMgr&) = delete;

  // Appends to the current list (a null task is ignored).
  void regTask(QNMonoTaskPtr task);
  // Appends the whole list in order, moving its entries out; the caller clears it.
  void regTask(std::vector<QNMonoTaskPtr>&& taskList);
  // Puts the task on the wheel to run `time` seconds from now on this queue's clock; with no
  // positive delay, or when the wheel refuses the position, it joins the current list instead.
  // Reads the frame clock: main thread only.
  void regTask(QNMonoTaskPtr task, float time);

  // The next task of the running pass, or none. Walks by index; nothing is removed until reset.
  // Main thread only: tasks are taken from the list in batches, under the queue and list locks,
  // and handed out one by one from the batch, so a long pass pays for the locks once per batch.
  // A batch keeps the list's order, and tasks appended meanwhile come after it; if a task fails
  // mid-batch, the rest of the batch is simply handed out first in the next pass.
  QNMonoTaskPtr popCurrentTask();
  // Ends a pass: drops the tasks taken and starts the index again. Tasks registered after the
  // last take stay queued for the next pass.
  void resetCurrentTask();

  // Collects the tasks whose tick has come into `recList`, in tick order.
  void _popTimerTask(std::vector<QNMonoTaskPtr>* recList);
  // Appends `taskList` to the current list, then clears it.
  void _registerTaskList(std::vector<QNMonoTaskPtr>& taskList);
  // Places a task at `dealTime` seconds since the queue's start; false when that position has
  // already been collected (the caller then runs the task in the next pass).
  bool _regTimingTask(float dealTime, QNMonoTaskPtr task);
  // Collects due tasks and appends them to the current list, in one step.
  void frameCheckTask();

  // Guards the queue as a whole: the task manager takes it around registration and resets, the
  // queue itself around taking a batch.
  std::mutex& queueLock() { return _m_queueLock; }

  // Read-only views, for diagnostics and tests.
  int32_t checkTimePerSec() const { return _m_iCheckTimePerSec; }
  int32_t timingTaskCheckAreaSize() const { return _m_iTimingTaskCheckAreaSize; }
  float timingTaskMgrStartTime() const { return _m_fTimingTaskMgrStartTime; }
  int32_t lastCheckRound() const;
  int32_t lastCheckTick() const;
  const QNMonoTaskTimingNode& timingNode(int32_t slot) const { return _m_arrTimingTaskNodeList[slot]; }
  // Tasks in the current list not yet handed out by the running pass. Main thread only.
  size_t pendingTaskCount() const;

  // The absolute tick of `seconds` since the start: truncated ticks + 1, clamped to 1 for times
  // before the start and to the largest 32-bit tick for times beyond it (about 414 days at 60
  // ticks a second), so a huge delay can never wrap round to a position already passed.
  int32_t tickOf(float seconds) const;

 protected:
  // Ticks per second are clamped to 1..100, the slot count to 300..2000. `startTime` is the
  // clock reading at creation, from which every deal time counts.
  _AQNMonoTaskSingleTypeMgr(int32_t checkTimePerSec, int32_t checkAreaNodeSize, float startTime);

  // The queue's clock, in seconds.
  virtual float _getNowTime() const = 0;

 private:
  bool _placeTimingTaskLocked(float dealTime, QNMonoTaskPtr task);
  void _popTimerTaskLocked(std::vector<QNMonoTaskPtr>* recList);

  std::mutex _m_queueLock;

  mutable std::mutex _m_listLock;
  std::vector<QNMonoTaskPtr> _m_lCurrentTaskList;
  int32_t _m_iCurTaskIndex = 0;

  // The batch taken by the last pop and not yet handed out; main thread only, so unlocked.
  static constexpr int32_t kTakeBatch = 256;
  std::vector<QNMonoTaskPtr> _m_lTakenTaskList;
  size_t _m_iTakenIndex = 0;

  mutable std::mutex _m_wheelLock;
  int32_t _m_iCheckTimePerSec;
  int32_t _m_iTimingTaskCheckAreaSize;
  float _m_fTimingTaskMgrStartTime;
  int32_t _m_iLastCheckRound = 0;
  int32_t _m_iLastCheckTick = -1;
  std::unique_ptr<QNMonoTaskTimingNode[]> _m_arrTimingTaskNodeList;
  std::vector<QNMonoTaskPtr> _m_lTmpTimingTaskList;
};

}  // namespace QNPackage
