#include "tasks/qn_common_action_mono_task.h"

#include "tasks/qn_common_action_task_cache.h"

namespace QNPackage {

std::shared_ptr<QNCommonActionMonoTask> QNCommonActionMonoTask::createCommonActionTask(Action _delegate) {
  std::shared_ptr<QNCommonActionMonoTask> task = QNCommonActionTaskCache::instance().popItem();
  if (!task) task = std::make_shared<QNCommonActionMonoTask>();  // the pool always grows; kept for safety
  task->setAction(std::move(_delegate));
  return task;
}

void QNCommonActionMonoTask::deal() {
  if (_m_dAction) _m_dAction();
  _m_dAction = nullptr;
  // A task made outside a shared owner has no pool slot to go back to.
  if (std::shared_ptr<QNCommonActionMonoTask> self = weak_from_this().lock()) {
    QNCommonActionTaskCache::instance().pushBackCacheItem(self);
  }
}

}  // namespace QNPackage
