// A scene: a named set of root objects. The Runtime keeps the open scenes and one extra scene
// for objects marked to survive scene loads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/object/game_object.h"

namespace engine {

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  std::vector<GameObject*> GetRootGameObjects() const;
  // A root object by name; nullptr if none.
  GameObject* Find(std::string_view name) const;

 private:
  friend class Runtime;
  friend class GameObject;
  friend class Transform;
  void adopt(std::unique_ptr<GameObject> root, int index = -1);
  std::unique_ptr<GameObject> release(GameObject& root);

  std::string name_;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
