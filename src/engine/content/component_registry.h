// The component types data files can name. Each type is registered once, explicitly, by a
// register_* function of its subsystem (register_engine_components below, the UI's and the
// host's own), under the class's full name with "." between namespace parts ("K4Engine.UIRoot",
// "AppMain", "engine.Transform"), with the fields files may set:
//
//   registry.add<UIPanel>("K4Engine.UIPanel").field("m_LuaPanelName", &UIPanel::m_LuaPanelName);
//
// The registry makes components from their type name, reads their fields from JSON, writes
// them back, and copies a live component field by field (which is how Instantiate copies).
#pragma once

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "engine/content/field_codec.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"

namespace engine {

// One registered component type.
class ComponentType {
 public:
  virtual ~ComponentType() = default;
  const std::string& name() const { return name_; }
  std::type_index type() const { return *type_; }
  const std::type_info& type_info() const { return *type_; }
  // A transform kind (Transform, RectTransform): it becomes the object's transform.
  bool is_transform() const { return is_transform_; }

  virtual std::unique_ptr<Component> create() const = 0;
  // Reads the fields of `object` (a component entry; "type" and "enabled" are not fields).
  virtual void read(const Json& object, Component& target, ReadContext& ctx) const = 0;
  virtual void write(const Component& source, Json& object, WriteContext& ctx) const = 0;
  virtual void copy(const Component& from, Component& to, CopyContext& ctx) const = 0;

 protected:
  ComponentType(std::string name, const std::type_info& type, bool is_transform)
      : name_(std::move(name)), type_(&type), is_transform_(is_transform) {}

 private:
  std::string name_;
  const std::type_info* type_;
  bool is_transform_;
};

template <class T>
class ComponentTypeOf final : public ComponentType {
 public:
  explicit ComponentTypeOf(std::string name)
      : ComponentType(std::move(name), typeid(T), std::is_base_of_v<Transform, T>) {}

  template <class C, class M>
  ComponentTypeOf& field(std::string name, M C::*member) {
    fields_.field(std::move(name), member);
    return *this;
  }
  template <class V>
  ComponentTypeOf& property(std::string name, std::function<V(const T&)> get, std::function<void(T&, V)> set) {
    fields_.template property<V>(std::move(name), std::move(get), std::move(set));
    return *this;
  }
  const FieldTable<T>& fields() const { return fields_; }

  std::unique_ptr<Component> create() const override { return std::make_unique<T>(); }
  void read(const Json& object, Component& target, ReadContext& ctx) const override {
    fields_.read(object, static_cast<T&>(target), ctx, {"type", "enabled"});
  }
  void write(const Component& source, Json& object, WriteContext& ctx) const override {
    fields_.write(static_cast<const T&>(source), object, ctx);
  }
  void copy(const Component& from, Component& to, CopyContext& ctx) const override {
    fields_.copy(static_cast<const T&>(from), static_cast<T&>(to), ctx);
  }

 private:
  FieldTable<T> fields_;
};

class ComponentRegistry {
 public:
  // Registers T under `name` and returns its entry, to list its fields on. Registering the same
  // type under the same name again starts its field list afresh; a name or a type taken by
  // another registration is a programming error (std::logic_error).
  template <class T>
  requires(std::is_base_of_v<Component, T>&& std::is_default_constructible_v<T>) ComponentTypeOf<T>
  &add(std::string name) {
    auto entry = std::make_unique<ComponentTypeOf<T>>(name);
    auto& ref = *entry;
    insert(std::move(entry));
    return ref;
  }

  // The type registered under `name`; nullptr if none.
  const ComponentType* find(std::string_view name) const;
  // The registration of a live component's exact class; nullptr if it has none.
  const ComponentType* find(const Component& component) const;
  size_t size() const { return by_name_.size(); }

 private:
  void insert(std::unique_ptr<ComponentType> entry);
  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> by_name_;
  std::unordered_map<std::type_index, const ComponentType*> by_type_;
};

// The engine's own component types: engine.Transform.
void register_engine_components(ComponentRegistry& registry);

}  // namespace engine
