#include "ui/custom_image.h"

#include "engine/physics/polygon_collider_2d.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace Tolvo::UI {

engine::PolygonCollider2D* CustomImage::polygon() {
  // Fetched once it exists (the object may get its collider after the image), and again after
  // it is destroyed.
  if (!_polygon) _polygon = GetComponent<engine::PolygonCollider2D>();
  return _polygon.get();
}

bool CustomImage::IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::UICamera* eventCamera) {
  const engine::RectTransform* rt = rectTransform();
  engine::PolygonCollider2D* collider = polygon();
  if (!rt || !collider) return false;
  engine::Vector3 world;
  if (!engine::RectTransformUtility::ScreenPointToWorldPointInRectangle(*rt, screenPoint, eventCamera, world)) {
    return false;
  }
  return collider->OverlapPoint({world.x, world.y});
}

}  // namespace Tolvo::UI
