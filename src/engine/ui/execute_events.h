// Sends an event to the handlers on one object, or to the first object up the hierarchy that
// has a handler for it (the way a click on a button's label reaches the button).
#pragma once

#include <vector>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/ui/event_handlers.h"

namespace engine {

class ExecuteEvents {
 public:
  // True when `go` has an enabled handler of type H (components that are not behaviours count).
  template <class H>
  static bool CanHandle(const GameObject& go) {
    for (const auto& c : go.components()) {
      if (!c->destroy_pending() && dynamic_cast<H*>(c.get()) && live(*c)) return true;
    }
    return false;
  }

  // Calls `fn` on every enabled H on `go`; false when there was none. Handlers may destroy
  // objects: each is looked up again through its handle before it is called.
  template <class H>
  static bool Execute(GameObject* go, PointerEventData& data, void (H::*fn)(PointerEventData&)) {
    if (!go || !go->activeInHierarchy()) return false;
    std::vector<Ref<Component>> targets;
    for (const auto& c : go->components()) {
      if (!c->destroy_pending() && dynamic_cast<H*>(c.get()) && live(*c)) targets.emplace_back(c.get());
    }
    for (auto& t : targets) {
      Component* c = t.get();
      if (!c || c->destroy_pending() || !live(*c)) continue;
      (dynamic_cast<H*>(c)->*fn)(data);
    }
    return !targets.empty();
  }

  // The object at or above `go` that handles H; nullptr when none does.
  template <class H>
  static GameObject* GetEventHandler(GameObject* go) {
    for (; go; go = go->parent()) {
      if (go->activeInHierarchy() && CanHandle<H>(*go)) return go;
    }
    return nullptr;
  }

  // Sends to the handling object at or above `go`; returns it (nullptr when none).
  template <class H>
  static GameObject* ExecuteHierarchy(GameObject* go, PointerEventData& data, void (H::*fn)(PointerEventData&)) {
    GameObject* target = GetEventHandler<H>(go);
    if (target) Execute<H>(target, data, fn);
    return target;
  }

 private:
  static bool live(const Component& c) {
    auto* b = dynamic_cast<const Behaviour*>(&c);
    return !b || b->isActiveAndEnabled();
  }
};

}  // namespace engine
