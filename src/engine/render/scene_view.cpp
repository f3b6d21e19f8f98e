/*
 * Turns live components into plain draw data. collect_scene_view chooses the camera, then passes
 * each active renderer through scene_draw_item, which either fills an item completely or rejects
 * the renderer. Shader values are read through the renderer, so its property block overrides the
 * material, whereas tint and shader name come straight from the material.
 */
#include "engine/render/scene_view.h"

#include "engine/content/material.h"
#include "engine/object/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader_registry.h"

namespace engine {

namespace {

// Multiplies the local scales up the parent chain: 2 under a parent of 3 gives 6.
Vector3 world_scale_of(const Transform& t) {
  Vector3 s = t.localScale;
  for (const Transform* p = t.parent(); p; p = p->parent()) s = s.scaled(p->localScale);
  return s;
}

}  // namespace

bool scene_draw_item(const MeshRenderer& renderer, SceneDrawItem& out) {
  if (!renderer.sharedMaterial) return false;
  const auto* filter = renderer.GetComponent<MeshFilter>();
  if (!filter || !filter->sharedMesh || !filter->sharedMesh->validate().empty()) return false;
  const Material& material = *renderer.sharedMaterial;
  // Clears what an earlier use left behind, since the skinning fields are filled only for skinning
  // shaders.
  out = {};
  out.mesh = filter->sharedMesh;
  out.tint = material.color;
  out.mainTexture = renderer.shader_texture("_MainTex");
  out.shaderName = material.shaderName;
  const Shader* shader = ShaderRegistry::of(renderer.runtime()).Find(material.shaderName);
  if (shader && shader->skinning) {
    out.skinned = true;
    out.matrices = renderer.shader_texture("_GPUSkinning_TextureMatrix");
    // A bare pointer to the texture; out.matrices beside it holds the ownership and must live as
    // long as the frame is used.
    out.frame.matrices = out.matrices.get();
    out.frame.pixelsPerFrame = static_cast<int>(renderer.shader_float("_GPUSkinning_NumPixelsPerFrame"));
    out.frame.textureWidth = static_cast<int>(renderer.shader_vector("_GPUSkinning_TextureSize").x);
    out.frame.frameIndex = static_cast<int>(renderer.shader_float("_GPUSkinning_FrameIndex"));
    out.frame.segmentation = static_cast<int>(renderer.shader_float("_GPUSkinning_PixelSegmentation"));
  }
  out.position = renderer.transform().position();
  out.scale = world_scale_of(renderer.transform());
  return true;
}

bool collect_scene_view(Runtime& runtime, SceneView& view) {
  // Emptied before the camera search, so a false return leaves no items from the previous frame.
  view.items.clear();
  const Camera* camera = nullptr;
  for (auto* c : runtime.FindObjectsOfType<Camera>()) {
    if (!c->isActiveAndEnabled()) continue;
    // Strictly less: among cameras of equal depth the first one found is kept.
    if (!camera || c->depth < camera->depth) camera = c;
  }
  if (!camera) return false;
  view.eye = camera->transform().position();
  // The size is later a divisor, so zero or a negative value is replaced by 1.
  view.orthographicSize = camera->orthographicSize > 0 ? camera->orthographicSize : 1;
  view.nearClipPlane = camera->nearClipPlane;
  view.farClipPlane = camera->farClipPlane;
  for (auto* renderer : runtime.FindObjectsOfType<MeshRenderer>()) {
    if (!renderer->isActiveAndEnabled()) continue;
    SceneDrawItem item;
    if (scene_draw_item(*renderer, item)) view.items.push_back(std::move(item));
  }
  return true;
}

}  // namespace engine
