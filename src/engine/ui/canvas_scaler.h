// How a root canvas scales to the screen: a constant factor, or so that a reference resolution
// fits the screen (matching width, height or a blend of both).
#pragma once

#include "engine/base/math.h"
#include "engine/object/component.h"

namespace engine {

class CanvasScaler : public Behaviour {
 public:
  enum class ScaleMode : int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
  std::string type_name() const override { return "CanvasScaler"; }

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;
  Vector2 referenceResolution{80, 50};
  // 0 matches the width, 1 the height, between them a logarithmic blend.
  float matchWidthOrHeight = 0;

  // The canvas scale for a screen of `screen` UI units; never zero or negative.
  float scale_for(Vector2 screen) const;
};

}  // namespace engine
