// A material of UI graphics: a shader by name and a tint. The compositor knows the shaders it can
// imitate on a cell raster ("UI/Default", and grey shaders such as "UI/ImageGreyShader", which draw
// in grey levels); any other name draws as the default.
#pragma once

#include <string>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Material : public Object {
 public:
  explicit Material(std::string shader = "UI/Default") : Object(shader), shaderName(std::move(shader)) {}
  std::string type_name() const override { return "Material"; }

  std::string shaderName;
  Color color{1, 1, 1, 1};

  // True for shaders that draw in grey levels (their name has "Grey" or "Gray" in it).
  bool grey() const {
    return shaderName.find("Grey") != std::string::npos || shaderName.find("Gray") != std::string::npos;
  }
};

}  // namespace engine
