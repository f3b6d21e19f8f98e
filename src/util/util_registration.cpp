#include "util/util_registration.h"

#include "engine/content/component_registry.h"
#include "util/capability.h"
#include "util/coroutine_manager.h"
#include "util/coroutine_task_manager.h"
#include "util/scene_object_pool.h"

namespace K4Engine {

void register_util_components(engine::ComponentRegistry& r) {
  r.add<CoroutineManager>(CoroutineManager::kTypeName);
  r.add<CoroutineTaskManager>(CoroutineTaskManager::kTypeName);
  r.add<SceneObjectPool>(SceneObjectPool::kTypeName);
  r.add<Capability>(Capability::kTypeName).field("m_Interval", &Capability::m_Interval);
}

}  // namespace K4Engine
