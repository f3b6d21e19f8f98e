// Game objects and transforms. A game object owns its components (the transform first) and
// its children, in sibling order; a scene owns the roots.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/object/component.h"

namespace engine {

class Scene;

class Transform : public Component {
 public:
  std::string type_name() const override { return "Transform"; }

  Transform* parent() const;
  // Moves the object under `parent` (nullptr: a root of its scene), as the last sibling.
  void SetParent(Transform* parent);
  int childCount() const;
  Transform* GetChild(int index) const;  // nullptr when out of range
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);  // clamped to the sibling range
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // Finds a descendant by a "/"-separated path of names ("Canvas/Normal"); nullptr if none.
  Transform* Find(std::string_view path) const;

  Vector3 localPosition{};
  Vector3 localScale = Vector3::one();
  Vector3 localEulerAngles{};

  // World position: parents' positions and scales applied (rotation is not composed).
  Vector3 position() const;
  void set_position(Vector3 world);
};

class GameObject : public Object {
 public:
  // Made through Runtime::CreateGameObject or Instantiate; `rect` gives a RectTransform.
  GameObject(Runtime& runtime, std::string name, std::unique_ptr<Transform> transform);
  ~GameObject() override;
  std::string type_name() const override { return "GameObject"; }

  Runtime& runtime() const { return *runtime_; }
  Transform& transform() const { return *transform_; }
  GameObject* parent() const { return parent_; }
  Scene* scene() const;
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  bool activeSelf() const { return active_self_; }
  bool activeInHierarchy() const { return active_in_hierarchy_; }
  // Runs OnEnable / OnDisable (and a first Awake) of every behaviour whose state changes.
  void SetActive(bool active);

  // Adds a component; on an active object its Awake and OnEnable run before this returns.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    attach(std::move(component));
    return ref;
  }
  // Adds a component made elsewhere (the component registry).
  Component& AddComponent(std::unique_ptr<Component> component) { return attach(std::move(component)); }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_) {
      if (c->destroy_pending()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool include_inactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool include_inactive = false) const;
  // Calls f(T*) for each of them, in the same order, allocating nothing.
  template <class T, class F>
  void ForEachComponentInChildren(bool include_inactive, F&& f) const;

 private:
  friend class Transform;
  friend class Runtime;
  friend class Scene;
  Component& attach(std::unique_ptr<Component> component);
  void update_active_in_hierarchy(bool parent_active);
  void set_scene(Scene* scene);

  Runtime* runtime_;
  Transform* transform_ = nullptr;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;  // only roots hold it; children ask their root
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
};

inline Transform& Component::transform() const { return game_object_->transform(); }

template <class T>
T* Component::GetComponent() const {
  return game_object_->GetComponent<T>();
}

template <class T>
T* GameObject::GetComponentInChildren(bool include_inactive) const {
  if (!include_inactive && !active_in_hierarchy_) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (const auto& child : children_) {
    if (auto* t = child->GetComponentInChildren<T>(include_inactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool include_inactive) const {
  std::vector<T*> out;
  ForEachComponentInChildren<T>(include_inactive, [&](T* t) { out.push_back(t); });
  return out;
}

template <class T, class F>
void GameObject::ForEachComponentInChildren(bool include_inactive, F&& f) const {
  auto visit = [&](const GameObject& go, auto& self) -> void {
    if (!include_inactive && !go.active_in_hierarchy_) return;
    for (const auto& c : go.components_) {
      if (c->destroy_pending()) continue;
      if (auto* t = dynamic_cast<T*>(c.get())) f(t);
    }
    for (const auto& child : go.children_) self(*child, self);
  };
  visit(*this, visit);
}

}  // namespace engine
