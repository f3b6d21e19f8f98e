/*
 * Copies live object trees and builds objects from prefabs. A live tree is copied in two passes:
 * TreeCopier::make creates every object and component and records which copy belongs to which
 * original, then copy_fields transfers the values with that map at hand. The copy's root stays
 * inactive until both passes are done and it has its parent. Prefabs go through build_objects
 * instead, which does its own wiring and activation.
 */
#include "engine/scene/instantiate.h"

#include <stdexcept>

#include "engine/base/logger.h"
#include "engine/content/component_registry.h"
#include "engine/content/prefab.h"
#include "engine/object/runtime.h"
#include "engine/scene/component_types.h"
#include "engine/scene/prefab_build.h"

namespace engine {

namespace {

// Serves one copy operation: make runs once for the root and recurses, then copy_fields runs once
// over the pairs it gathered.
class TreeCopier {
 public:
  explicit TreeCopier(Runtime& rt) : rt_(rt), registry_(engine::component_registry(rt)) {}

  // Makes the objects and components of the copy, inactive at the top; fields come later, when
  // every copy exists and references can be mapped.
  GameObject& make(const GameObject& original, Transform* parent, const std::string& name, const std::string& path) {
    std::unique_ptr<Transform> transform;
    const Transform& ot = original.transform();
    const ComponentType* ttype = registry_.find(ot);
    if (ttype) {
      // The cast relies on the type registered for a transform creating a Transform. The new
      // object takes it over; a null one gives a plain transform.
      transform.reset(static_cast<Transform*>(ttype->create().release()));
    } else {
      log().error("Instantiate: object '" + path + "': its transform type " + readable_type_name(typeid(ot)) +
                  " is not registered; the copy gets a plain transform");
    }
    GameObject& copy = rt_.CreateGameObject(name, parent, std::move(transform));
    // Only the top is forced inactive, which holds the whole tree back; descendants take their own
    // flag at once.
    copy.SetActive(parent == nullptr ? false : original.activeSelf());
    ctx_.copies[&original] = &copy;
    ctx_.copies[&ot] = &copy.transform();
    if (ttype) pairs_.push_back({&ot, &copy.transform(), ttype});

    for (const auto& c : original.components()) {
      // The transform is listed among the components too, but its copy was already made with the
      // object.
      if (c.get() == &ot) continue;
      if (c->destroy_pending()) {
        // Recorded as null instead of left out: the original belongs to the tree but has no copy,
        // unlike an object outside the tree, which has no entry.
        ctx_.copies[c.get()] = nullptr;
        continue;
      }
      const ComponentType* type = registry_.find(*c);
      if (!type) {
        const Component& unregistered = *c;  // typeid of a plain reference: no call inside it (clang warns)
        log().error("Instantiate: object '" + path + "': component " + readable_type_name(typeid(unregistered)) +
                    " cannot be copied: its type is not registered; the copy has none");
        ctx_.copies[c.get()] = nullptr;
        continue;
      }
      Component& made = copy.AddComponent(type->create());
      ctx_.copies[c.get()] = &made;
      // Only registered types are queued, so copy_fields can use the type without a null check.
      pairs_.push_back({c.get(), &made, type});
    }
    for (const auto& child : original.children()) {
      if (child->destroy_pending()) {
        ctx_.copies[child.get()] = nullptr;
        continue;
      }
      make(*child, &copy.transform(), child->name(), path + "/" + child->name());
    }
    return copy;
  }

  void copy_fields() {
    for (const auto& p : pairs_) {
      // The enabled flag belongs to Behaviour and is carried over apart from the registered
      // fields. The static_cast holds because both ends of a pair come from the same registered
      // type.
      if (auto* from = dynamic_cast<const Behaviour*>(p.from))
        static_cast<Behaviour*>(p.to)->set_enabled(from->enabled());
      p.type->copy(*p.from, *p.to, ctx_);
    }
  }

 private:
  struct Pair {
    const Component* from;
    Component* to;
    const ComponentType* type;
  };
  Runtime& rt_;
  const ComponentRegistry& registry_;
  CopyContext ctx_;
  std::vector<Pair> pairs_;
};

}  // namespace

GameObject& Instantiate(const GameObject& original, Transform* parent) {
  Runtime& rt = original.runtime();
  TreeCopier copier(rt);
  // Made as a root first, so that a parent inside the original is not walked while it grows.
  GameObject& copy = copier.make(original, nullptr, original.name() + "(Clone)", original.name());
  copier.copy_fields();
  // Attached while still inactive, so the copy is activated under its final parent.
  if (parent) copy.transform().SetParent(parent);
  // The original's own flag is used, not whether its parents are active.
  copy.SetActive(original.activeSelf());
  return copy;
}

// The objects are created directly under `parent`, and build_objects sets their active state. Only
// the first root is returned; a prefab without one throws.
GameObject& Instantiate(Runtime& runtime, const PrefabAsset& prefab, Transform* parent) {
  BuildOptions options;
  options.parent = parent;
  options.root_name_suffix = "(Clone)";
  options.assets = prefab.assets();
  auto roots = build_objects(runtime, prefab.data(), options);
  if (roots.empty()) throw std::logic_error("prefab '" + prefab.name() + "' has no root object");
  return *roots.front();
}

GameObject& Instantiate(const PrefabAsset& prefab, Transform* parent) {
  // The parent's runtime wins over the current one, so the copy and its parent share an instance.
  Runtime* rt = parent ? &parent->gameObject().runtime() : Runtime::current();
  if (!rt) throw std::logic_error("Instantiate: no engine instance exists");
  return Instantiate(*rt, prefab, parent);
}

}  // namespace engine
