/*
 * Checks that a mesh's arrays fit together and returns a message for the first mismatch, or empty
 * text when there is none.
 */
#include "engine/render/mesh.h"

#include <cmath>

namespace engine {

std::string Mesh::validate(int bone_count) const {
  const size_t n = vertices.size();
  // An empty array means the mesh lacks that attribute; one that is present needs an entry for
  // each vertex.
  if (!normals.empty() && normals.size() != n)
    return "normals: " + std::to_string(normals.size()) + " for " + std::to_string(n) + " vertices";
  if (!uv.empty() && uv.size() != n)
    return "uv: " + std::to_string(uv.size()) + " for " + std::to_string(n) + " vertices";
  if (!boneWeights.empty() && boneWeights.size() != n)
    return "boneWeights: " + std::to_string(boneWeights.size()) + " for " + std::to_string(n) + " vertices";
  if (triangles.size() % 3 != 0)
    return "triangles: " + std::to_string(triangles.size()) + " indices, not a multiple of 3";
  for (size_t i = 0; i < triangles.size(); ++i) {
    if (triangles[i] < 0 || static_cast<size_t>(triangles[i]) >= n)
      return "triangles[" + std::to_string(i) + "] = " + std::to_string(triangles[i]) + " is not a vertex";
  }
  for (size_t v = 0; v < boneWeights.size(); ++v) {
    for (int k = 0; k < 4; ++k) {
      const int bone = boneWeights[v].boneIndex[k];
      // A NaN or infinite weight would spread into the whole blended position.
      if (!std::isfinite(boneWeights[v].weight[k]))
        return "boneWeights[" + std::to_string(v) + "]: a weight is not finite";
      // Slots of zero weight are checked as well, so unused ones still need a valid index such as
      // 0. With 20 bones, 19 passes and 20 fails; a negative bone_count turns off the upper limit
      // only.
      if (bone < 0 || (bone_count >= 0 && bone >= bone_count))
        return "boneWeights[" + std::to_string(v) + "]: bone " + std::to_string(bone) + " is not a bone";
    }
  }
  return {};
}

}  // namespace engine
