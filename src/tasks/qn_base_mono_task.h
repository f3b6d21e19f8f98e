// The task interface of the frame task scheduler: one piece of work that the task manager runs
// on the main thread. Queues share ownership of a task until it has run.
#pragma once

#include <memory>

namespace QNPackage {

class _IQNBaseMonoTask {
 public:
  virtual ~_IQNBaseMonoTask() = default;
  virtual void deal() = 0;
};

using QNMonoTaskPtr = std::shared_ptr<_IQNBaseMonoTask>;

}  // namespace QNPackage
