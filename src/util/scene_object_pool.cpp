/*
 * Reuses copies of scene objects per template. Req records which template a copy came from, and
 * Rls uses that record to queue the copy under the same template for a later Req.
 */
#include "util/scene_object_pool.h"

#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "engine/scene/instantiate.h"
#include "shell/config/global_define.h"

template <class Template>
engine::GameObject* SceneObjectPool::request(const Template* template_object) {
  if (!template_object) {
    engine::log().error("SceneObjectPool.Req: no template given");
    return nullptr;
  }
  SceneObjectPool* pool = Instance();
  if (!pool) return nullptr;
  const int64_t key = template_object->instance_id();
  engine::GameObject* copy = nullptr;
  if (auto queue = pool->m_ObjectLookup.find(key); queue != pool->m_ObjectLookup.end()) {
    auto& free = queue->second;
    while (!copy && !free.empty()) {
      // Oldest first; handles whose object is gone are dropped along the way.
      copy = free.front().get();
      free.pop_front();
      if (copy && copy->destroy_pending()) copy = nullptr;  // on its way out at the end of the frame
    }
  }
  if (!copy) copy = &engine::Instantiate(*template_object, nullptr);
  // Recorded for new and reused copies alike, since Rls destroys what has no record. A reused copy
  // is still under the pool at the far position, so the caller must place it.
  pool->m_TemplateLookup[copy->instance_id()] = key;
  return copy;
}

engine::GameObject* SceneObjectPool::Req(const engine::GameObject* template_object) { return request(template_object); }

engine::GameObject* SceneObjectPool::Req(const engine::PrefabAsset* template_object) {
  return request(template_object);
}

void SceneObjectPool::Rls(engine::GameObject* go) {
  if (!go) return;
  SceneObjectPool* pool = Instance();
  if (!pool) return;
  auto record = pool->m_TemplateLookup.find(go->instance_id());
  // Covers objects that did not come from Req and those already released; a handle still queued
  // for the latter is skipped by Req.
  if (record == pool->m_TemplateLookup.end()) {
    go->runtime().Destroy(go);
    return;
  }
  pool->m_ObjectLookup[record->second].emplace_back(go);
  pool->m_TemplateLookup.erase(record);
  go->transform().SetParent(&pool->transform());
  go->transform().set_position(GlobalDefine::Special_Far_Pos);
}

size_t SceneObjectPool::freeCount(const engine::Object* template_object) const {
  if (!template_object) return 0;
  auto queue = m_ObjectLookup.find(template_object->instance_id());
  // May count handles to destroyed objects, which only Req discards.
  return queue == m_ObjectLookup.end() ? 0 : queue->second.size();
}
