// A pooled task that runs a plain callable: hand a closure to any queue of the task manager
// without making a task object each time. Good for one run: after deal() it is back in the pool
// and may already be handed out again, so it must not be registered twice.
#pragma once

#include <functional>
#include <memory>

#include "tasks/qn_base_mono_task.h"

namespace QNPackage {

class QNCommonActionMonoTask final : public _IQNBaseMonoTask,
                                     public std::enable_shared_from_this<QNCommonActionMonoTask> {
 public:
  using Action = std::function<void()>;

  // A task from the pool with its action set. Any thread.
  static std::shared_ptr<QNCommonActionMonoTask> createCommonActionTask(Action _delegate);

  void setAction(Action _delegate) { _m_dAction = std::move(_delegate); }
  void reset() { _m_dAction = nullptr; }
  bool hasAction() const { return static_cast<bool>(_m_dAction); }

  // Runs the action if there is one, clears it and gives the task back to the pool.
  void deal() override;

 private:
  Action _m_dAction;
};

}  // namespace QNPackage
