// Materials (.mat): a shader by name, a tint, and named properties (floats, vectors or colours,
// textures) as renderers and shaders read them. The shader is looked up by name in the engine's
// ShaderRegistry (engine/render) when the material is drawn; a name it does not hold draws as
// "UI/Default". The file is JSON (docs/asset-formats.md):
//   {"shader": "UI/Default", "color": "#FF8800",
//    "properties": {"_Speed": 1.5, "_Tint": "#FF8800", "_Offset": [0, 1, 0, 0], "_MainTex": "atlas.png"}}
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/math.h"
#include "engine/content/asset.h"
#include "engine/content/asset_types.h"

namespace engine {

class Material : public Asset {
 public:
  explicit Material(std::string shader = "UI/Default") : Asset(shader), shaderName(std::move(shader)) {}
  std::string type_name() const override { return "Material"; }
  // A new material with this one's shader, colour and properties (textures shared), as a
  // renderer's own copy of a shared material.
  std::shared_ptr<Material> Copy() const {
    auto copy = std::make_shared<Material>(shaderName);
    copy->set_name(name());
    copy->color = color;
    copy->floats_ = floats_;
    copy->vectors_ = vectors_;
    copy->textures_ = textures_;
    return copy;
  }

  std::string shaderName;
  Color color{1, 1, 1, 1};

  bool HasProperty(std::string_view name) const;
  // Reads give 0, a zero vector, white or none for a property the material does not have.
  float GetFloat(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  // Colours are stored as vectors (r, g, b, a): GetColor and GetVector read the same property.
  Vector4 GetVector(std::string_view name) const;
  void SetVector(std::string_view name, Vector4 value);
  Color GetColor(std::string_view name) const;
  void SetColor(std::string_view name, Color value);
  std::shared_ptr<Texture2D> GetTexture(std::string_view name) const;
  void SetTexture(std::string_view name, std::shared_ptr<Texture2D> texture);

  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
  const std::map<std::string, Vector4, std::less<>>& vectors() const { return vectors_; }
  const std::map<std::string, std::shared_ptr<Texture2D>, std::less<>>& textures() const { return textures_; }

 private:
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Vector4, std::less<>> vectors_;
  std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures_;
};

// Reads the file form above; texture properties are looked up through `siblings` (the bundle the
// file came from). Without siblings a texture property fails the material.
DecodedAsset decode_material(std::string name, std::string_view bytes, const std::string& source,
                             std::shared_ptr<AssetResolver> siblings);
// The same without siblings: nullptr with `error` set when the text is not such an object.
std::shared_ptr<Material> parse_material(std::string_view text, std::string name, std::string* error = nullptr);

}  // namespace engine
