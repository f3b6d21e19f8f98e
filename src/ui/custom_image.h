// An image whose hit area is the 2D polygon collider on its object: a pointer hits where the
// polygon is, whatever the rectangle.
#pragma once

#include <string>

#include "engine/object/object.h"
#include "engine/ui/image.h"

namespace engine {
class PolygonCollider2D;
}

namespace Tolvo::UI {

class CustomImage : public engine::Image {
 public:
  static constexpr const char* kTypeName = "Tolvo.UI.CustomImage";
  std::string type_name() const override { return kTypeName; }

  // The screen point, on the plane of the image's rectangle, lies inside the collider. A miss
  // when the object has no collider.
  bool IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::UICamera* eventCamera) override;

 private:
  engine::PolygonCollider2D* polygon();
  engine::Ref<engine::PolygonCollider2D> _polygon;
};

}  // namespace Tolvo::UI
