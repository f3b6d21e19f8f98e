/*
 * Keeps component types reachable by name and by C++ class. The name map owns the entries and the
 * type map holds plain pointers to them, so both must change together.
 */
#include "engine/content/component_registry.h"

namespace engine {

const ComponentType* ComponentRegistry::find(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::find(const Component& component) const {
  auto it = by_type_.find(std::type_index(typeid(component)));
  return it == by_type_.end() ? nullptr : it->second;
}

void ComponentRegistry::insert(std::unique_ptr<ComponentType> entry) {
  auto by_name = by_name_.find(entry->name());
  auto by_type = by_type_.find(entry->type());
  // Replacing is allowed only when name and type lead to the same entry. The old entry is
  // destroyed by it, so pointers obtained from find or add before then must not be used
  // afterwards.
  const bool same_again =
      by_name != by_name_.end() && by_type != by_type_.end() && by_type->second == by_name->second.get();
  if (!same_again && (by_name != by_name_.end() || by_type != by_type_.end())) {
    const ComponentType& earlier = by_name != by_name_.end() ? *by_name->second : *by_type->second;
    throw std::logic_error("component type '" + entry->name() + "' (" + readable_type_name(entry->type_info()) +
                           ") clashes with the registration of '" + earlier.name() + "' (" +
                           readable_type_name(earlier.type_info()) + ")");
  }
  // The raw pointer is stored first because the next line empties `entry`; the object itself does
  // not move.
  by_type_[entry->type()] = entry.get();
  by_name_[entry->name()] = std::move(entry);
}

void register_engine_components(ComponentRegistry& registry) {
  registry.add<Transform>("engine.Transform")
      .field("localPosition", &Transform::localPosition)
      .field("localEulerAngles", &Transform::localEulerAngles)
      .field("localScale", &Transform::localScale);
}

}  // namespace engine
