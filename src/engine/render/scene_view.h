// What the scene camera sees this frame, as data: the active Camera of least depth and every
// active MeshRenderer that has a material and a valid MeshFilter mesh, with the values its shader
// reads. The CPU rasteriser and the window's GPU pass both draw from it, so they pick the same
// camera and the same meshes by one rule.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/render/gpu_skinning_reference.h"
#include "engine/render/mesh.h"

namespace engine {

class MeshRenderer;
class Runtime;

struct SceneDrawItem {
  std::shared_ptr<const Mesh> mesh;
  Color tint{1, 1, 1, 1};                        // the material's colour
  std::shared_ptr<const Texture2D> mainTexture;  // "_MainTex"; none draws the tint alone
  std::string shaderName;                        // the material's
  bool skinned = false;                          // its registered shader skins (Shader::skinning)
  std::shared_ptr<const Texture2D> matrices;     // "_GPUSkinning_TextureMatrix" when skinned
  SkinningFrame frame;                           // its other values (frame.matrices: the above)
  Vector3 position;                              // the object's world position
  Vector3 scale{1, 1, 1};                        // and world scale (rotation is not applied)
};

struct SceneView {
  Vector3 eye;                 // the camera's world position; it looks down +z
  float orthographicSize = 5;  // half the view's height in world units (positive)
  float nearClipPlane = -1000, farClipPlane = 1000;
  std::vector<SceneDrawItem> items;
};

// Fills `view` from the runtime's scene; false (no items) when no camera is active.
bool collect_scene_view(Runtime& runtime, SceneView& view);

// The item of one renderer: false when it has no material, no mesh or an invalid mesh.
bool scene_draw_item(const MeshRenderer& renderer, SceneDrawItem& out);

}  // namespace engine
