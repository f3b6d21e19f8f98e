// The tasks one wheel slot holds for one revolution further away than its next one.
#pragma once

#include <cstdint>
#include <vector>

#include "tasks/qn_base_mono_task.h"

namespace QNPackage {

class QNMonoTaskTimingNodeFarDelayTaskInfo {
 public:
  explicit QNMonoTaskTimingNodeFarDelayTaskInfo(int32_t round) : _m_iRound(round) {}

  int32_t getRound() const { return _m_iRound; }
  size_t taskCount() const { return _m_stSynTaskList.size(); }

  // Appends a task; a null task is ignored.
  void addSynTask(QNMonoTaskPtr task) {
    if (task) _m_stSynTaskList.push_back(std::move(task));
  }
  // Moves every task to the end of `recList`, in registration order; null `recList` does nothing.
  void popAllSynTask(std::vector<QNMonoTaskPtr>* recList) {
    if (!recList) return;
    for (auto& task : _m_stSynTaskList) recList->push_back(std::move(task));
    _m_stSynTaskList.clear();
  }

 private:
  int32_t _m_iRound;
  std::vector<QNMonoTaskPtr> _m_stSynTaskList;
};

}  // namespace QNPackage
