/*
 * Converts between prefab or scene data and live objects. Reading goes through Builder, which
 * creates each node's object and components depth first and reads their fields; build_objects then
 * supplies the path lookup, resolves the references and only at the end activates the roots.
 * Writing walks the live tree with write_node, while path_of turns references into paths. Both
 * directions share one path convention: prefab paths start below the root, scene paths start with
 * a root's name.
 */
#include "engine/scene/prefab_build.h"

#include "engine/base/logger.h"
#include "engine/content/component_registry.h"
#include "engine/object/runtime.h"
#include "engine/object/scene.h"
#include "engine/scene/component_types.h"

namespace engine {

namespace {

// Builds node trees with one ReadContext shared by all roots, so that references gathered from any
// of them can be resolved together. It keeps `options` by reference, so the caller's options must
// outlive it.
class Builder {
 public:
  Builder(Runtime& rt, const PrefabData& data, const BuildOptions& options)
      : rt_(rt), registry_(component_registry(rt)), options_(options), ctx_(data.source) {
    ctx_.assets = options.assets;
  }

  // Returns the finished object of one node, children included. The path serves messages: it uses
  // the node's name without the root suffix, so errors match the data and not the copy's name.
  GameObject& build(const PrefabNode& node, Transform* parent, const std::string& parent_path, bool root) {
    const std::string path = child_path(parent_path, node.name);
    ctx_.set_object(path);
    ctx_.set_component({});

    // The transform kind comes first: it is made with the object.
    const PrefabComponent* transform_entry = nullptr;
    const ComponentType* transform_type = nullptr;
    // Non-transform entries are set aside in data order, because the object they are added to does
    // not exist until its transform type is known.
    std::vector<std::pair<const PrefabComponent*, const ComponentType*>> others;
    for (const auto& c : node.components) {
      const ComponentType* type = registry_.find(c.type);
      if (!type) {
        // The component is named in the context only around the message, so that later messages do
        // not blame it.
        ctx_.set_component(c.type);
        ctx_.error(
            "unknown component type (no registration by that name; is its register_* function called?); "
            "the component is skipped");
        ctx_.set_component({});
        continue;
      }
      if (!type->is_transform()) {
        others.emplace_back(&c, type);
      } else if (!transform_entry) {
        transform_entry = &c;
        transform_type = type;
      } else {
        ctx_.set_component(c.type);
        ctx_.error("a second transform component; it is skipped");
        ctx_.set_component({});
      }
    }
    std::unique_ptr<Transform> transform;
    // Left null when no transform entry was found. The static_cast relies on is_transform having
    // been checked above.
    if (transform_type) transform.reset(static_cast<Transform*>(transform_type->create().release()));

    GameObject& go =
        rt_.CreateGameObject(root ? node.name + options_.root_name_suffix : node.name, parent, std::move(transform));
    // Roots stay inactive until the whole tree and its references are in place.
    go.SetActive(root ? false : node.active);
    // Transform fields are read before the other components are added, so those are created on an
    // object already in place.
    if (transform_entry) {
      ctx_.set_component(transform_entry->type);
      read_component(*transform_entry, *transform_type, go.transform());
    }
    for (auto [entry, type] : others) {
      ctx_.set_component(entry->type);
      Component& c = go.AddComponent(type->create());
      read_component(*entry, *type, c);
    }
    ctx_.set_component({});
    // Children come last: each call points the shared context at the child's path, which would
    // mislabel messages about this object's own components.
    for (const auto& child : node.children) build(child, &go.transform(), path, false);
    return go;
  }

  ReadContext& context() { return ctx_; }

 private:
  // Handles "enabled" here, since it belongs to Behaviour, and leaves the rest of the entry to the
  // registered type. Without the key, or when its value cannot be read, the component keeps the
  // state it was created with.
  void read_component(const PrefabComponent& entry, const ComponentType& type, Component& c) {
    if (auto it = entry.entry.find("enabled"); it != entry.entry.end()) {
      FieldScope at(ctx_, "enabled");
      auto* b = dynamic_cast<Behaviour*>(&c);
      bool enabled = true;
      if (!b) {
        ctx_.warning("only behaviours can be disabled; ignored");
      } else if (FieldCodec<bool>::read(*it, enabled, ctx_)) {
        b->set_enabled(enabled);
      }
    }
    // Runs after the enabled flag is set, and even when that flag was ignored with a warning.
    type.read(entry.entry, c, ctx_);
  }

  Runtime& rt_;
  const ComponentRegistry& registry_;
  const BuildOptions& options_;
  ReadContext ctx_;
};

}  // namespace

// The result holds one object for each root node, in the same order; the activation loop at the
// end pairs them by index.
std::vector<GameObject*> build_objects(Runtime& runtime, const PrefabData& data, const BuildOptions& options) {
  Builder builder(runtime, data, options);
  std::vector<GameObject*> roots;
  for (const auto& node : data.roots) roots.push_back(&builder.build(node, options.parent, "", true));

  ReadContext& ctx = builder.context();
  // Installed only after all roots are built, so a path may name an object that comes later in the
  // data. The lambda captures locals by reference and is valid only during this call.
  ctx.find_object = [&](std::string_view path) -> GameObject* {
    // A prefab path is relative to its first root, so the root's name is not part of it.
    if (!data.is_scene) {
      Transform* t = roots.front()->transform().Find(path);
      return t ? &t->gameObject() : nullptr;
    }
    // A scene path begins with the root's name: "Canvas/Panel/Title" looks for the root "Canvas"
    // and then for "Panel/Title" beneath it. Without a slash the path means the root itself.
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (GameObject* r : roots) {
      // With several roots of one name the first decides, even when the rest of the path is not
      // found under it.
      if (r->name() != first) continue;
      if (slash == std::string_view::npos) return r;
      Transform* t = r->transform().Find(path.substr(slash + 1));
      return t ? &t->gameObject() : nullptr;
    }
    return nullptr;
  };
  // Must run before activation, so that components start with their references filled in.
  ctx.resolve_references();

  // The flag comes from the data, as build forced every root inactive.
  for (size_t i = 0; i < roots.size(); ++i) roots[i]->SetActive(data.roots[i].active);
  return roots;
}

namespace {

// Writes one object and, recursively, its children. Anything waiting to be destroyed is left out,
// and an unregistered component costs a warning, not the whole write.
Json write_node(const GameObject& go, const ComponentRegistry& registry, WriteContext& ctx, const std::string& path) {
  Json node = Json::object();
  node["name"] = go.name();
  node["active"] = go.activeSelf();
  Json components = Json::array();
  ctx.set_object(path);
  for (const auto& c : go.components()) {
    if (c->destroy_pending()) continue;
    const ComponentType* type = registry.find(*c);
    if (!type) {
      const Component& unregistered = *c;  // typeid of a plain reference: no call inside it (clang warns)
      ctx.set_component(readable_type_name(typeid(unregistered)));
      ctx.warning("the type is not registered; the component is left out");
      ctx.set_component({});
      continue;
    }
    ctx.set_component(type->name());
    Json entry = Json::object();
    entry["type"] = type->name();
    // Written only when false; an entry without the key leaves the component in its initial state
    // when read back.
    if (auto* b = dynamic_cast<const Behaviour*>(c.get()); b && !b->enabled()) entry["enabled"] = false;
    type->write(*c, entry, ctx);
    components.push_back(std::move(entry));
  }
  ctx.set_component({});
  node["components"] = std::move(components);
  Json children = Json::array();
  // Done after this object's components, because the recursion moves the shared context on to the
  // child's path.
  for (const auto& child : go.children()) {
    if (child->destroy_pending()) continue;
    children.push_back(write_node(*child, registry, ctx, child_path(path, child->name())));
  }
  // A leaf gets no "children" key, while "components" is written even when empty.
  if (!children.empty()) node["children"] = std::move(children);
  return node;
}

// The path from `top` down to `go` ("" for top itself); nothing when go is not under top.
std::optional<std::string> path_below(const GameObject& top, const GameObject& go) {
  std::string path;
  // Walks upwards from `go` and puts each name in front: for C under B under top it goes from "C"
  // to "B/C", and top's own name is never added.
  for (const GameObject* at = &go; at; at = at->parent()) {
    if (at == &top) return path;
    path = path.empty() ? at->name() : at->name() + "/" + path;
  }
  return std::nullopt;
}

}  // namespace

Json write_prefab(const GameObject& root, const ComponentRegistry& registry, std::string source) {
  WriteContext ctx(std::move(source));
  // A reference to an object outside the prefab's tree gets no path.
  ctx.path_of = [&](const GameObject& go) { return path_below(root, go); };
  return write_node(root, registry, ctx, root.name());
}

Json write_scene(const Scene& scene, const ComponentRegistry& registry, std::string source) {
  WriteContext ctx(std::move(source));
  ctx.path_of = [&](const GameObject& go) -> std::optional<std::string> {
    // Climbs to the topmost ancestor first, since a scene reference may lead into any root of the
    // same scene.
    const GameObject* root = &go;
    while (root->parent()) root = root->parent();
    if (root->scene() != &scene) return std::nullopt;
    auto below = path_below(*root, go);
    // `below` surely has a value, because `root` was reached by climbing from `go`. It is empty
    // when `go` is the root, and then the name stands without a slash.
    return below->empty() ? root->name() : root->name() + "/" + *below;
  };
  Json roots = Json::array();
  for (const auto& r : scene.roots()) {
    if (!r->destroy_pending()) roots.push_back(write_node(*r, registry, ctx, r->name()));
  }
  return Json{{"roots", std::move(roots)}};
}

}  // namespace engine
