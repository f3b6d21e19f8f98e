// Getting a component of an object, adding it first when it is missing.
#pragma once

#include "engine/object/game_object.h"

class ComponentEx {
 public:
  // The T on `component`'s object, added when it has none; nullptr for no component.
  template <class T>
  static T* AddMissingComponent(const engine::Component* component) {
    if (!component) return nullptr;
    engine::GameObject& go = component->gameObject();
    if (T* existing = go.GetComponent<T>()) return existing;
    return &go.AddComponent<T>();
  }
};
