// Materials (.mat): a shader name and named properties (floats, vectors or colours, textures),
// as the renderers and shaders read them. The file is JSON (docs/asset-formats.md):
//   {"shader": "UI/Default",
//    "properties": {"_Speed": 1.5, "_Color": "#FF8800", "_Offset": [0, 1, 0, 0], "_MainTex": "atlas.png"}}
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/asset.h"
#include "engine/asset_types.h"
#include "engine/math.h"

namespace engine {

class Material final : public Asset {
 public:
  Material(std::string name, std::string shader) : Asset(std::move(name)), shader_(std::move(shader)) {}
  std::string type_name() const override { return "Material"; }

  // The shader's name ("UI/Default"); shaders are code of the renderers, named by materials.
  const std::string& shader() const { return shader_; }
  void set_shader(std::string shader) { shader_ = std::move(shader); }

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
  std::string shader_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Vector4, std::less<>> vectors_;
  std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures_;
};

// Reads a material file; texture properties are looked up through `siblings` (the bundle it came
// from). Without siblings, a texture property fails the material.
DecodedAsset decode_material(std::string name, std::string_view bytes, const std::string& source,
                             std::shared_ptr<AssetResolver> siblings);

}  // namespace engine
