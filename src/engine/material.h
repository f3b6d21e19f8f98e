// A material of UI graphics: a shader by name and a tint. The compositor knows the shaders it can
// imitate on a cell raster ("UI/Default", and grey shaders such as "UI/ImageGreyShader", which draw
// in grey levels); any other name draws as the default.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/math.h"
#include "engine/asset.h"

namespace engine {

class Material : public Asset {
 public:
  explicit Material(std::string shader = "UI/Default") : Asset(shader), shaderName(std::move(shader)) {}
  std::string type_name() const override { return "Material"; }

  std::string shaderName;
  Color color{1, 1, 1, 1};

  // True for shaders that draw in grey levels (their name has "Grey" or "Gray" in it).
  bool grey() const {
    return shaderName.find("Grey") != std::string::npos || shaderName.find("Gray") != std::string::npos;
  }
};

// Reads the file form above. nullptr with `error` set when the text is not such an object.
std::shared_ptr<Material> parse_material(std::string_view text, std::string name, std::string* error = nullptr);

}  // namespace engine
