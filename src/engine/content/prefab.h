// Prefab and scene files: JSON object trees
//   { "name": "Canvas", "active": true,
//     "components": [ { "type": "engine.Transform", "localPosition": [0, 0, 0] }, { "type": "K4Engine.UIRoot", ... } ],
//     "children": [ ... ] }
// A prefab file holds one such object; a scene file holds { "roots": [ ... ] }. Parsing checks the
// tree's shape (and is safe on any thread); building (engine/scene/prefab_build.h) makes the objects through the
// component registry on the main thread, resolves references once the whole tree exists, and only then activates it, so
// every Awake sees its fields and references set. docs/engine-json.md has the rules.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/json.h"
#include "engine/content/field_context.h"

namespace engine {

struct PrefabComponent {
  std::string type;
  Json entry;  // the whole component object: "type", optional "enabled", the fields
};

struct PrefabNode {
  std::string name = "GameObject";
  bool active = true;
  std::vector<PrefabComponent> components;
  std::vector<PrefabNode> children;
};

struct PrefabData {
  std::string source;             // the file, as messages name it ("Resources/UIRoot.prefab")
  std::vector<PrefabNode> roots;  // one for a prefab; any number for a scene
  // Reference paths in a scene start with a root's name; in a prefab they start below its root.
  bool is_scene = false;
};

// Parses a prefab file. Logs why and returns nullptr when the text is not JSON or not an object;
// problems further down are logged and the rest of the tree kept.
std::shared_ptr<const PrefabData> parse_prefab(std::string_view text, std::string source);
// Parses a scene file ({ "roots": [...] }), the same way.
std::shared_ptr<const PrefabData> parse_scene(std::string_view text, std::string source);

// "parent/name", or `name` at the top: the path references and messages use.
std::string child_path(const std::string& parent, const std::string& name);

}  // namespace engine
