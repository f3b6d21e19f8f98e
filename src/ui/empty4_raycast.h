// An invisible hit area: a graphic that draws nothing (its mesh is empty) but takes pointer
// input over its rectangle like any other, so a panel can catch clicks where it shows nothing.
#pragma once

#include <string>

#include "engine/ui/graphic.h"

class Empty4Raycast : public engine::Graphic {
 public:
  static constexpr const char* kTypeName = "Empty4Raycast";
  std::string type_name() const override { return kTypeName; }

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh) override { vh.Clear(); }
};
