// Clips the graphics below it to its rectangle, in drawing and in hit tests (a scroll view's
// viewport).
#pragma once

#include "engine/object/component.h"
#include "engine/ui/graphic.h"

namespace engine {

class RectMask2D : public Behaviour, public ICanvasRaycastFilter {
 public:
  std::string type_name() const override { return "RectMask2D"; }
  bool IsRaycastLocationValid(Vector2 screenPoint, const UICamera* eventCamera) override;
};

// The stencil mask of templates. On the cell raster it clips to its rectangle like RectMask2D
// (not to the shape of its graphic); `showMaskGraphic` decides whether that graphic is drawn.
class Mask : public Behaviour, public ICanvasRaycastFilter {
 public:
  std::string type_name() const override { return "Mask"; }
  bool showMaskGraphic = true;
  bool IsRaycastLocationValid(Vector2 screenPoint, const UICamera* eventCamera) override;
};

}  // namespace engine
