// Shader values for one renderer, laid over its material's when it draws: many renderers share
// one material yet each shows its own frame, colour or offset.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/base/math.h"

namespace engine {

class Texture2D;

class MaterialPropertyBlock {
 public:
  void SetFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
  void SetVector(std::string_view name, Vector4 value) { vectors_[std::string(name)] = value; }
  void SetTexture(std::string_view name, std::shared_ptr<Texture2D> texture) {
    textures_[std::string(name)] = std::move(texture);
  }
  // Zero, a zero vector or none when the block does not hold the value.
  float GetFloat(std::string_view name) const;
  Vector4 GetVector(std::string_view name) const;
  std::shared_ptr<Texture2D> GetTexture(std::string_view name) const;
  bool HasFloat(std::string_view name) const { return floats_.count(name) > 0; }
  bool HasVector(std::string_view name) const { return vectors_.count(name) > 0; }
  bool HasTexture(std::string_view name) const { return textures_.count(name) > 0; }
  bool isEmpty() const { return floats_.empty() && vectors_.empty() && textures_.empty(); }
  void Clear() {
    floats_.clear();
    vectors_.clear();
    textures_.clear();
  }

  const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
  const std::map<std::string, Vector4, std::less<>>& vectors() const { return vectors_; }
  const std::map<std::string, std::shared_ptr<Texture2D>, std::less<>>& textures() const { return textures_; }

 private:
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, Vector4, std::less<>> vectors_;
  std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures_;
};

}  // namespace engine
