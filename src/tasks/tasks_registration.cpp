/*
 * Adds both component types under their own kTypeName and binds no fields, so the registry learns
 * only how they are named.
 */
#include "tasks/tasks_registration.h"

#include "engine/content/component_registry.h"
#include "tasks/qn_mono_coroutine_dealer.h"
#include "tasks/qn_mono_task_mono.h"

namespace kel::tasks {

void register_tasks_components(engine::ComponentRegistry& r) {
  r.add<QNPackage::QNMonoTaskMono>(QNPackage::QNMonoTaskMono::kTypeName);
  r.add<QNPackage::QNMonoCoroutineDealer>(QNPackage::QNMonoCoroutineDealer::kTypeName);
}

}  // namespace kel::tasks
