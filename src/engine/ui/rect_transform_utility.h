// Conversions between screen points and rectangles: what the event system and scripts use to
// find where a pointer is inside a UI rectangle. The camera may be null (overlay canvases).
#pragma once

#include "engine/base/math.h"

namespace engine {

class RectTransform;
class UICamera;

class RectTransformUtility {
 public:
  // The screen point in `rect`'s local space (relative to its pivot). False when the rectangle's
  // transform collapses to a line or point, and then `local` is unchanged.
  static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vector2 screen, const UICamera* camera,
                                                 Vector2& local);
  // The screen point on the rectangle's plane, in world units.
  static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vector2 screen, const UICamera* camera,
                                                 Vector3& world);
  static bool RectangleContainsScreenPoint(const RectTransform& rect, Vector2 screen, const UICamera* camera = nullptr);
  static Vector2 WorldToScreenPoint(const UICamera* camera, Vector3 world);
  // The rectangle of `rect` in its own space, snapped to whole pixels of the screen raster.
  static Rect PixelAdjustRect(const RectTransform& rect);
};

}  // namespace engine
