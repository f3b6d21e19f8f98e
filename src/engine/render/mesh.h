// A triangle mesh for scene renderers: positions, normals, texture coordinates, up to four bone
// influences a vertex and triangles (three vertex indices each, counter-clockwise seen from the
// front). Skinned meshes keep their bind-pose positions here; shaders move them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/content/asset.h"

namespace engine {

struct BoneWeight {
  std::array<int, 4> boneIndex{0, 0, 0, 0};
  std::array<float, 4> weight{0, 0, 0, 0};
  bool operator==(const BoneWeight&) const = default;
};

class Mesh final : public Asset {
 public:
  explicit Mesh(std::string name = {}) : Asset(std::move(name)) {}
  std::string type_name() const override { return "Mesh"; }

  std::vector<Vector3> vertices;
  std::vector<Vector3> normals;         // empty or one a vertex
  std::vector<Vector2> uv;              // empty or one a vertex
  std::vector<BoneWeight> boneWeights;  // empty or one a vertex
  std::vector<int> triangles;

  int vertexCount() const { return static_cast<int>(vertices.size()); }
  // Empty when the arrays fit together (each per-vertex array empty or one a vertex, the
  // triangle list a multiple of three with every index a vertex, weights finite and bone
  // indices below `bone_count` when it is not negative); else what is wrong.
  std::string validate(int bone_count = -1) const;
};

}  // namespace engine
