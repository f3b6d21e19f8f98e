// The CPU form of the skinning shader's arithmetic (frontend/gpu_skinning_gl.cpp in the window):
// a bone's matrix for a frame is three pixels of a half-float texture, its top three rows, at
// pixel index segmentation + frame x pixelsPerFrame + bone x 3 + row, pixel index i standing at
// column i mod width, row i div width (the bottom row 0). A vertex moves to the weighted sum of
// its bones' matrices applied to its bind-pose position. Headless and terminal runs draw skinned
// meshes with this; the window's shader must give the same positions.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/base/matrix4x4.h"
#include "engine/render/mesh.h"

namespace engine {

class Texture2D;

// The shader's name and the values it reads (the shader property names beside them).
inline constexpr std::string_view kGpuSkinningShader = "GPUSkinning/Unlit";

struct SkinningFrame {
  const Texture2D* matrices = nullptr;  // "_GPUSkinning_TextureMatrix", RGBAHalf
  int pixelsPerFrame = 0;               // "_GPUSkinning_NumPixelsPerFrame": bones x 3
  int textureWidth = 0;                 // x of "_GPUSkinning_TextureSize"
  int frameIndex = 0;                   // "_GPUSkinning_FrameIndex"
  int segmentation = 0;                 // "_GPUSkinning_PixelSegmentation": the clip's first pixel
};

// The matrix of `bone` in the frame (its fourth row 0 0 0 1).
Matrix4x4 skinning_bone_matrix(const SkinningFrame& frame, int bone);

class GpuSkinningReference {
 public:
  // Skinned positions of every vertex of `mesh` into `out` (resized). A vertex without weights
  // keeps its position. False, `out` untouched, when the frame has no matrix texture, no width,
  // or the mesh has no bone weights.
  bool skin(const Mesh& mesh, const SkinningFrame& frame, std::vector<Vector3>& out);

 private:
  std::vector<Matrix4x4> bones_;  // this frame's matrices, decoded once a call
};

}  // namespace engine
