/*
 * Moves root objects in and out of the list that owns them, keeping each object's scene pointer in
 * step with that list. Lookups return raw pointers, and the scene keeps the ownership.
 */
#include "engine/object/scene.h"

#include <algorithm>

namespace engine {

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  out.reserve(roots_.size());
  for (const auto& r : roots_) out.push_back(r.get());
  return out;
}

GameObject* Scene::Find(std::string_view name) const {
  for (const auto& r : roots_) {
    if (r->name() == name) return r.get();
  }
  return nullptr;
}

void Scene::adopt(std::unique_ptr<GameObject> root, int index) {
  root->set_scene(this);
  // With three roots, index 2 inserts before the last one, while 3 or any negative index appends.
  if (index < 0 || index >= static_cast<int>(roots_.size())) {
    roots_.push_back(std::move(root));
  } else {
    roots_.insert(roots_.begin() + index, std::move(root));
  }
}

std::unique_ptr<GameObject> Scene::release(GameObject& root) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [&](const auto& r) { return r.get() == &root; });
  if (it == roots_.end()) return nullptr;
  // The pointer is moved out before the erase, because erasing a slot that still owned the object
  // would destroy it.
  auto out = std::move(*it);
  roots_.erase(it);
  out->set_scene(nullptr);
  return out;
}

}  // namespace engine
