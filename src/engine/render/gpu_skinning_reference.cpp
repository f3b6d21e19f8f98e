/*
 * Skins a mesh on the CPU in two passes: it first decodes each bone matrix the mesh needs, then
 * blends them for each vertex. Decoding up front means that vertices sharing a bone do not read
 * its texels again. The matrix buffer is a member reused between calls, so one instance must not
 * skin on two threads at once.
 */
#include "engine/render/gpu_skinning_reference.h"

#include <algorithm>

#include "engine/content/asset.h"

namespace engine {

namespace {
Vector4 texel(const SkinningFrame& f, int index) {
  return f.matrices->GetPixelFloat(index % f.textureWidth, index / f.textureWidth);
}
}  // namespace

Matrix4x4 skinning_bone_matrix(const SkinningFrame& f, int bone) {
  Matrix4x4 m = Matrix4x4::identity();
  if (!f.matrices || f.textureWidth <= 0) return m;
  // With segmentation 12, frame 2, 6 pixels per frame and bone 1, base is 12 + 12 + 3 = 27; at
  // width 8 the rows are read from columns 3, 4 and 5 of texture row 3.
  const int base = f.segmentation + f.frameIndex * f.pixelsPerFrame + bone * 3;
  for (int row = 0; row < 3; ++row) {
    const Vector4 p = texel(f, base + row);
    m.m[row] = {p.x, p.y, p.z, p.w};
  }
  return m;
}

bool GpuSkinningReference::skin(const Mesh& mesh, const SkinningFrame& frame, std::vector<Vector3>& out) {
  if (!frame.matrices || frame.textureWidth <= 0 || mesh.boneWeights.size() != mesh.vertices.size()) return false;
  // The count is the highest index used plus one, so every index that is not negative has a slot
  // in bones_. Negative indices add nothing and are skipped in the blend.
  int bone_count = 0;
  for (const BoneWeight& w : mesh.boneWeights)
    for (int k = 0; k < 4; ++k) bone_count = std::max(bone_count, w.boneIndex[k] + 1);
  bones_.resize(static_cast<size_t>(bone_count));
  for (int b = 0; b < bone_count; ++b) bones_[static_cast<size_t>(b)] = skinning_bone_matrix(frame, b);
  out.resize(mesh.vertices.size());
  for (size_t v = 0; v < mesh.vertices.size(); ++v) {
    const BoneWeight& w = mesh.boneWeights[v];
    const Vector3 p = mesh.vertices[v];
    Vector3 sum{};
    float total = 0;
    for (int k = 0; k < 4; ++k) {
      const float weight = w.weight[k];
      if (weight == 0 || w.boneIndex[k] < 0) continue;
      const Matrix4x4& m = bones_[static_cast<size_t>(w.boneIndex[k])];
      sum = sum + m.MultiplyPoint3x4(p) * weight;
      total += weight;
    }
    // The sum is used as it stands, not divided by total, so the weights are expected to add up to
    // 1.
    out[v] = total == 0 ? p : sum;
  }
  return true;
}

}  // namespace engine
