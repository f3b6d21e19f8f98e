/*
 * Adds four component types to a registry, each under its own kTypeName, which is how they are
 * looked up by name. Capability also exposes m_Interval as a field.
 */
#include "util/util_registration.h"

#include "engine/content/component_registry.h"
#include "util/capability.h"
#include "util/coroutine_manager.h"
#include "util/coroutine_task_manager.h"
#include "util/scene_object_pool.h"

namespace kel::util {

void register_util_components(engine::ComponentRegistry& r) {
  r.add<K4Engine::CoroutineManager>(K4Engine::CoroutineManager::kTypeName);
  r.add<K4Engine::CoroutineTaskManager>(K4Engine::CoroutineTaskManager::kTypeName);
  r.add<SceneObjectPool>(SceneObjectPool::kTypeName);
  r.add<Capability>(Capability::kTypeName).field("m_Interval", &Capability::m_Interval);
}

}  // namespace kel::util
