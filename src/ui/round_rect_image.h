// A rounded rectangle of any size from one small bordered sprite (a rounded corner and its
// edges): the lower-left quarter of the rectangle is laid out from the sprite's border and the
// radius, and mirrored through the rectangle's pivot into the other three quarters. The image is
// always sliced.
#pragma once

#include <string>

#include "engine/ui/image.h"

namespace Tolvo::UI {

class RoundRectImage : public engine::Image {
 public:
  static constexpr const char* kTypeName = "Tolvo.UI.RoundRectImage";
  std::string type_name() const override { return kTypeName; }

  float m_Radius = 4;

  float radius() const { return m_Radius; }
  // A new value marks the vertices dirty.
  void set_radius(float radius);

  // Also makes the image sliced.
  void SetVerticesDirty() override;

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh) override;

 private:
  void rounded(engine::VertexHelper& vh) const;
};

}  // namespace Tolvo::UI
