// One slot of a timing wheel: the tasks due at this slot in the revolution the wheel reaches
// next (the current round), in the one after it, and in later ones (the far list, one entry per
// revolution, ascending). Each slot guards its lists with its own lock.
#pragma once

#include <cstdint>
#include <list>
#include <mutex>
#include <vector>

#include "tasks/qn_base_mono_task.h"
#include "tasks/qn_mono_task_timing_node_far_delay_task_info.h"

namespace QNPackage {

class QNMonoTaskTimingNode {
 public:
  explicit QNMonoTaskTimingNode(int32_t round = 0);
  QNMonoTaskTimingNode(const QNMonoTaskTimingNode&) = delete;
  QNMonoTaskTimingNode& operator=(const QNMonoTaskTimingNode&) = delete;

  // Places a task for revolution `round`. False for a null task or a round already passed.
  bool addTimingTask(int32_t round, QNMonoTaskPtr task);
  // Collects the current round's tasks into `recList` and moves the slot on to the next round.
  // A slot found behind `round` logs an error, catches up and still delivers what it held.
  void popAllRoundTaskAndMoveNextRound(int32_t round, std::vector<QNMonoTaskPtr>* recList);

  // Read-only views, for diagnostics and tests.
  int32_t curRound() const;
  int32_t nextRound() const;
  size_t curRoundTaskCount() const;
  size_t nextRoundTaskCount() const;
  // The far list's revolutions, in list order.
  std::vector<int32_t> farRounds() const;

 private:
  void _moveNextRound();
  void _moveToRound(int32_t targetRound);
  static void _appendAll(std::vector<QNMonoTaskPtr>& from, std::vector<QNMonoTaskPtr>& to);

  mutable std::mutex _m_lock;
  int32_t _m_iCurRound;
  std::vector<QNMonoTaskPtr> _m_lCurRoundTimingTaskList;
  int32_t _m_iNextRound;
  std::vector<QNMonoTaskPtr> _m_lNextRoundTimingTaskList;
  std::list<QNMonoTaskTimingNodeFarDelayTaskInfo> _m_lFarDelayTaskList;
};

}  // namespace QNPackage
