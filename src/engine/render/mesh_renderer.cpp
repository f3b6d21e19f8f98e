/*
 * Resolves each value a shader reads by asking the renderer's property block first and the shared
 * material second; without a material the result is 0, a default vector or a null texture.
 */
#include "engine/render/mesh_renderer.h"

namespace engine {

float MeshRenderer::shader_float(std::string_view name) const {
  if (block_.HasFloat(name)) return block_.GetFloat(name);
  return sharedMaterial ? sharedMaterial->GetFloat(name) : 0.0f;
}

Vector4 MeshRenderer::shader_vector(std::string_view name) const {
  if (block_.HasVector(name)) return block_.GetVector(name);
  return sharedMaterial ? sharedMaterial->GetVector(name) : Vector4{};
}

std::shared_ptr<Texture2D> MeshRenderer::shader_texture(std::string_view name) const {
  if (block_.HasTexture(name)) return block_.GetTexture(name);
  return sharedMaterial ? sharedMaterial->GetTexture(name) : nullptr;
}

}  // namespace engine
