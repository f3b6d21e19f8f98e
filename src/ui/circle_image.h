// A circular progress disk: a fan of `segements` triangles around the rectangle's centre, the
// part of the rim up to `showPercent` in the image's colour and the rest grey, the centre a blend
// of grey and white by the same fraction. Its hit test is the rim as a polygon.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/image.h"

namespace Tolvo::UI {

class CircleImage : public engine::Image {
 public:
  static constexpr const char* kTypeName = "Tolvo.UI.CircleImage";
  // A mesh of more rim points than this is drawn with this many (content could ask for billions).
  static constexpr int32_t kMaxSegments = 100000;
  std::string type_name() const override { return kTypeName; }

  int32_t segements = 100;  // rim segments
  float showPercent = 1;    // 0..1 of the rim in the image's colour
  static constexpr engine::Color32 GRAY_COLOR{60, 60, 60, 255};

  // The rim points of the last mesh, in the rectangle's local space.
  const std::vector<engine::Vector2>& vertexList() const { return _vertexList; }

  // Whether the screen point lies inside the rim: an even-odd count of the rim's edges crossed by
  // a ray to the right. A miss before the first mesh is built.
  bool IsRaycastLocationValid(engine::Vector2 screenPoint, const engine::UICamera* eventCamera) override;

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh) override;

 private:
  std::vector<engine::Vector2> _vertexList;
};

}  // namespace Tolvo::UI
