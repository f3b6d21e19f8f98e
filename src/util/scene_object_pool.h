// A pool of scene objects per template: Req hands out a free copy of a template (or a new one),
// Rls takes a copy back and parks it, still active, under the pool's own object at the far
// position. A template is a live object or a prefab asset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>

#include "engine/content/asset.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"
#include "util/singleton.h"

class SceneObjectPool : public K4Engine::MonoSingleton<SceneObjectPool> {
 public:
  static constexpr const char* kTypeName = "SceneObjectPool";

  // A free copy of the template that still exists, else a new copy (a root of the active
  // scene). nullptr, with an error logged, for no template or when there is no engine.
  static engine::GameObject* Req(const engine::GameObject* template_object);
  static engine::GameObject* Req(const engine::PrefabAsset* template_object);
  // Takes a copy back into its template's queue; an object the pool did not hand out is
  // destroyed instead. Nothing for nullptr.
  static void Rls(engine::GameObject* go);

  // Free copies waiting in the template's queue (destroyed ones included until a Req skips them).
  size_t freeCount(const engine::Object* template_object) const;

 private:
  template <class Template>
  static engine::GameObject* request(const Template* template_object);

  // Keyed by instance id: ids are never reused, so a template that is gone cannot alias a new one.
  std::unordered_map<int64_t, std::deque<engine::Ref<engine::GameObject>>> m_ObjectLookup;
  std::unordered_map<int64_t, int64_t> m_TemplateLookup;  // copy handed out -> its template
};
