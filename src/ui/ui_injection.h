// A name and an object set in a UI template; the panel's script sees the object as a global of
// its own environment under that name.
//
// In a template: {"name": "title", "value": "Frame/Title"} hands over the object at that path;
// {"name": "title", "value": "Frame/Title", "component": "engine.Text"} hands over that object's
// component of the registered type "engine.Text".
#pragma once

#include <string>

#include "engine/content/field_codec.h"
#include "engine/object/object.h"

namespace K4Engine {

struct UIInjection {
  std::string name;
  engine::Ref<engine::Object> value;  // a game object or a component
};

}  // namespace K4Engine

template <>
struct engine::FieldCodec<K4Engine::UIInjection> {
  static bool read(const Json& j, K4Engine::UIInjection& out, ReadContext& ctx);
  static Json write(const K4Engine::UIInjection& v, WriteContext& ctx);
  static void copy(const K4Engine::UIInjection& from, K4Engine::UIInjection& to, CopyContext& ctx);
};
