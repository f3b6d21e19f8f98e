/*
 * Converts the name-and-object pairs of a UI template between JSON and memory, and copies them.
 * Reading takes the name at once but hands the path to a deferred callback, which later fills in
 * the object or one of its components. Writing goes the other way, from pointer to path plus type
 * name, and copying sends the pointer through the copy context.
 */
#include "ui/ui_injection.h"

#include "engine/content/component_registry.h"
#include "engine/object/runtime.h"
#include "engine/scene/component_types.h"

namespace {

// The registered name of a component's type; empty when it has none.
std::string registered_name(const engine::Component& c) {
  const engine::ComponentType* type = engine::component_registry(c.gameObject().runtime()).find(c);
  return type ? type->name() : std::string();
}

}  // namespace

bool engine::FieldCodec<K4Engine::UIInjection>::read(const Json& j, K4Engine::UIInjection& out, ReadContext& ctx) {
  if (!j.is_object()) {
    ctx.error("expected {\"name\": ..., \"value\": \"path\"}, " + detail::got(j));
    return false;
  }
  for (const auto& [key, value] : j.items()) {
    // An unknown key only warns and reading goes on; a wrong type for a known key fails the read.
    if (key != "name" && key != "value" && key != "component") ctx.warning("unknown key '" + key + "'");
  }
  auto name = j.find("name");
  if (name == j.end() || !name->is_string()) {
    ctx.error("an injection needs a \"name\" string");
    return false;
  }
  std::string component;
  if (auto c = j.find("component"); c != j.end()) {
    if (!c->is_string()) {
      ctx.error("\"component\" is a registered component type name (\"engine.Text\"), " + detail::got(*c));
      return false;
    }
    component = c->get<std::string>();
  }
  out.name = name->get<std::string>();
  // Cleared first, so a missing or null "value" leaves the reference empty and not at an earlier
  // target.
  out.value.reset();
  auto value = j.find("value");
  if (value == j.end() || value->is_null()) return true;
  if (!value->is_string()) {
    ctx.error("\"value\" is a path of an object in this file or null, " + detail::got(*value));
    return false;
  }
  // The callback keeps `out` by reference, so the injection must stay at the same address until
  // the deferred references are resolved. `component` is captured by copy because it is local to
  // this call.
  ctx.defer_reference(value->get<std::string>(), [&out, component](ReadContext& at, GameObject& go) {
    if (component.empty()) {
      out.value = Ref<Object>(&go);
      return;
    }
    for (const auto& c : go.components()) {
      // The first match in component order wins, and a component already waiting for destruction
      // is passed over.
      if (!c->destroy_pending() && registered_name(*c) == component) {
        out.value = Ref<Object>(c.get());
        return;
      }
    }
    at.error("the object '" + go.name() + "' has no component of the type '" + component + "'");
  });
  return true;
}

engine::Json engine::FieldCodec<K4Engine::UIInjection>::write(const K4Engine::UIInjection& v, WriteContext& ctx) {
  Json out = Json::object();
  out["name"] = v.name;
  Object* target = v.value.get();
  const GameObject* go = dynamic_cast<const GameObject*>(target);
  const auto* component = dynamic_cast<const Component*>(target);
  // A component has no path of its own; it is written as its owner's path plus its type name.
  if (component) go = &component->gameObject();
  std::optional<std::string> path;
  if (go && ctx.path_of) path = ctx.path_of(*go);
  // A null target is written as null without a warning; only a real target with no path gets one.
  if (go && !path) ctx.warning("the injection '" + v.name + "' leads outside what is written; it is written as null");
  out["value"] = path ? Json(*path) : Json(nullptr);
  if (path && component) out["component"] = registered_name(*component);
  return out;
}

void engine::FieldCodec<K4Engine::UIInjection>::copy(const K4Engine::UIInjection& from, K4Engine::UIInjection& to,
                                                     CopyContext& ctx) {
  to.name = from.name;
  Object* target = from.value.get();
  to.value = target ? Ref<Object>(ctx.map(target)) : Ref<Object>();
}
