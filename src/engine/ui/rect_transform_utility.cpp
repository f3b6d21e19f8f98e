/*
 * Maps screen points into rectangles and back. A point first becomes a world point, through the
 * camera or unchanged without one, and then goes through the inverse of the rectangle's
 * local-to-world transform. The containment test builds on that conversion, so a collapsed
 * rectangle contains no point.
 */
#include "engine/ui/rect_transform_utility.h"

#include <cmath>

#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_camera.h"

namespace engine {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                              const UICamera* camera, Vector2& local) {
  const Vector3 w = camera ? camera->ScreenToWorldPoint({screen.x, screen.y, 0}) : Vector3{screen.x, screen.y, 0};
  const Affine2D m = rect.localToWorld();
  if (!m.invertible()) return false;
  local = m.inverse().apply({w.x, w.y});
  return true;
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screen,
                                                              const UICamera* camera, Vector3& world) {
  if (!rect.localToWorld().invertible()) return false;
  world = camera ? camera->ScreenToWorldPoint({screen.x, screen.y, 0}) : Vector3{screen.x, screen.y, 0};
  // The depth comes from the rectangle's own position, whatever the camera returned.
  world.z = rect.position().z;
  return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen,
                                                        const UICamera* camera) {
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screen, camera, local)) return false;
  return rect.rect().contains(local);
}

Vector2 RectTransformUtility::WorldToScreenPoint(const UICamera* camera, Vector3 world) {
  const Vector3 s = camera ? camera->WorldToScreenPoint(world) : world;
  return {s.x, s.y};
}

Rect RectTransformUtility::PixelAdjustRect(const RectTransform& rect) {
  const Rect r = rect.rect();
  const Affine2D m = rect.localToWorld();
  // Without axis alignment or an inverse, the rectangle is returned unsnapped.
  if (!m.axis_aligned() || !m.invertible()) return r;
  const Vector2 a = m.apply(r.min()), b = m.apply(r.max());
  const Affine2D inv = m.inverse();
  // Rounding happens in screen space and the result is mapped back: at scale 2 and no offset, an
  // edge at 1.2 lands on 2.4, rounds to 2 and returns as 1.
  const Vector2 sa = inv.apply({std::round(a.x), std::round(a.y)});
  const Vector2 sb = inv.apply({std::round(b.x), std::round(b.y)});
  return Rect::MinMaxRect(std::min(sa.x, sb.x), std::min(sa.y, sb.y), std::max(sa.x, sb.x), std::max(sa.y, sb.y));
}

}  // namespace engine
