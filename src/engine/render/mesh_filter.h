// Holds the mesh a scene object's renderer draws.
#pragma once

#include <memory>
#include <string>

#include "engine/object/component.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshFilter final : public Component {
 public:
  std::string type_name() const override { return "MeshFilter"; }
  std::shared_ptr<Mesh> sharedMesh;
};

}  // namespace engine
