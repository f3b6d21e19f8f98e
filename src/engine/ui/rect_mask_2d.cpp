/*
 * Both masks answer a hit test the same way: a point outside the component's rectangle is refused,
 * while a mask that is inactive, disabled or not on a RectTransform lets the point through.
 */
#include "engine/ui/rect_mask_2d.h"

#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine {

namespace {
bool inside(const Component& c, Vector2 screen, const UICamera* camera) {
  const auto* rt = dynamic_cast<const RectTransform*>(&c.transform());
  return !rt || RectTransformUtility::RectangleContainsScreenPoint(*rt, screen, camera);
}
}  // namespace

bool RectMask2D::IsRaycastLocationValid(Vector2 screenPoint, const UICamera* eventCamera) {
  return !isActiveAndEnabled() || inside(*this, screenPoint, eventCamera);
}

bool Mask::IsRaycastLocationValid(Vector2 screenPoint, const UICamera* eventCamera) {
  return !isActiveAndEnabled() || inside(*this, screenPoint, eventCamera);
}

}  // namespace engine
