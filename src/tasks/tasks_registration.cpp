#include "tasks/tasks_registration.h"

#include "engine/content/component_registry.h"
#include "tasks/qn_mono_coroutine_dealer.h"
#include "tasks/qn_mono_task_mono.h"

namespace QNPackage {

void register_tasks_components(engine::ComponentRegistry& r) {
  r.add<QNMonoTaskMono>(QNMonoTaskMono::kTypeName);
  r.add<QNMonoCoroutineDealer>(QNMonoCoroutineDealer::kTypeName);
}

}  // namespace QNPackage
