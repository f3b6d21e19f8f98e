// Building live objects from parsed prefab and scene files, and writing live trees back in the
// same form. Building runs on the main thread through the engine instance's component types.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/content/field_context.h"
#include "engine/content/prefab.h"

namespace engine {

class ComponentRegistry;
class GameObject;
class Runtime;
class Scene;
class Transform;

struct BuildOptions {
  Transform* parent = nullptr;            // nullptr: roots of the active scene
  std::string root_name_suffix;           // "(Clone)" for copies
  std::shared_ptr<AssetResolver> assets;  // where asset fields are looked up
};

// Makes the objects of `data`; returns its roots, in order. Unknown component types and bad
// fields are logged with the file, object path and field, and skipped.
std::vector<GameObject*> build_objects(Runtime& runtime, const PrefabData& data, const BuildOptions& options);

// The prefab form of a live tree: registered components with their fields, references inside
// the tree as paths. Components of unregistered types are left out with a warning.
Json write_prefab(const GameObject& root, const ComponentRegistry& registry, std::string source = {});
// The scene form ({ "roots": [...] }) of a scene's objects.
Json write_scene(const Scene& scene, const ComponentRegistry& registry, std::string source = {});

}  // namespace engine
