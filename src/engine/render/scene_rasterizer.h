// Draws the scene's meshes on a pixel raster, as the CPU stand-in for a graphics card: every
// active MeshRenderer with a MeshFilter mesh, seen by the active Camera of least depth
// (orthographic; SceneView picks both), unlit (the material's colour times its "_MainTex" at the vertex UVs, point
// sampled), depth-tested (nearer z wins), both faces drawn. Meshes whose material names a
// skinning shader of the registry are moved by GpuSkinningReference first. Object placement is the transform's
// world position and scale (rotation is not applied, as in the UI).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/math.h"
#include "engine/render/gpu_skinning_reference.h"
#include "engine/render/scene_view.h"

namespace engine {

class MeshRenderer;
class Runtime;

class SceneRasterizer {
 public:
  // Draws into `pixels` (width x height, 0xRRGGBB, top row first) over what is there. Nothing
  // when there is no active camera. Returns the number of meshes drawn.
  int draw(Runtime& runtime, int width, int height, std::vector<uint32_t>& pixels);

  // The positions a renderer's mesh is drawn at this frame, in object space: skinned when its
  // material has the skinning shader. False when it has no mesh.
  bool object_positions(const MeshRenderer& renderer, std::vector<Vector3>& out);

 private:
  void item_positions(const SceneDrawItem& item, std::vector<Vector3>& out);
  void draw_item(const SceneDrawItem& item, int width, int height, std::vector<uint32_t>& pixels);

  SceneView view_;

  std::vector<float> depth_;
  std::vector<Vector3> positions_;
  std::vector<Vector3> projected_;
  GpuSkinningReference skinning_;
};

}  // namespace engine
