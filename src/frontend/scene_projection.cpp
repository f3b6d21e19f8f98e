/*
 * Builds a column-major matrix that scales and translates an item relative to the eye, with no
 * rotation.
 */
#include "frontend/scene_projection.h"

namespace kel::frontend {

bool scene_object_to_clip(const engine::SceneView& view, const engine::SceneDrawItem& item, float aspect,
                          std::array<float, 16>& out) {
  const float depth = view.farClipPlane - view.nearClipPlane;
  if (!(depth > 0) || !(aspect > 0) || !(view.orthographicSize > 0)) return false;
  const float kx = 1 / (view.orthographicSize * aspect), ky = 1 / view.orthographicSize, kz = 2 / depth;
  out = {};
  out[0] = kx * item.scale.x;
  out[5] = ky * item.scale.y;
  out[10] = kz * item.scale.z;
  out[12] = kx * (item.position.x - view.eye.x);
  out[13] = ky * (item.position.y - view.eye.y);
  // With near 1 and far 11, kz is 0.2, so depth 1 maps to -1 and depth 11 to 1.
  out[14] = kz * (item.position.z - view.eye.z - view.nearClipPlane) - 1;
  out[15] = 1;
  return true;
}

}  // namespace kel::frontend
