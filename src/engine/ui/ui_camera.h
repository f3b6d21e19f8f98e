// The camera that draws the UI. Its world is the screen's pixel raster (1 unit = 1 pixel of the
// half-block raster, origin at the lower left), so screen and world points coincide and the
// conversions to a rectangle's local space go through that rectangle's transform alone. The
// camera gives the colour the screen is cleared to.
#pragma once

#include "engine/base/math.h"
#include "engine/object/component.h"

namespace engine {

class UICamera : public Behaviour {
 public:
  enum class ClearFlags : int32_t { SolidColor = 0, Nothing = 1 };
  std::string type_name() const override { return "UICamera"; }

  ClearFlags clearFlags = ClearFlags::SolidColor;
  Color backgroundColor{0, 0, 0, 1};
  // Cameras with a lower depth clear the screen first; the lowest enabled one gives the colour.
  float depth = 0;

  Vector3 ScreenToWorldPoint(Vector3 screen) const { return screen; }
  Vector3 WorldToScreenPoint(Vector3 world) const { return world; }
  // The screen area the camera draws, in pixels.
  Rect pixelRect() const;
};

}  // namespace engine
