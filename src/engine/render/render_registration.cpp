#include "engine/render/render_registration.h"

#include "engine/content/component_registry.h"
#include "engine/render/animation.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

void register_render_components(ComponentRegistry& r) {
  r.add<Camera>("engine.Camera")
      .field("orthographicSize", &Camera::orthographicSize)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("depth", &Camera::depth);
  // Meshes are made in code or by the components that own them (the GPU animation controller).
  r.add<MeshFilter>("engine.MeshFilter");
  r.add<MeshRenderer>("engine.MeshRenderer").field("sharedMaterial", &MeshRenderer::sharedMaterial);
  r.add<Animation>("engine.Animation").field("playAutomatically", &Animation::playAutomatically);
}

}  // namespace engine
