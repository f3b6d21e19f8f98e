// Draws its object's MeshFilter mesh with a material, its own property block laid over the
// material's values. Scene renderers draw before the UI, seen by the scene's camera.
#pragma once

#include <memory>
#include <string>

#include "engine/content/material.h"
#include "engine/object/component.h"
#include "engine/render/material_property_block.h"

namespace engine {

class MeshRenderer final : public Behaviour {
 public:
  std::string type_name() const override { return "MeshRenderer"; }

  std::shared_ptr<Material> sharedMaterial;

  // Copies the block's values: later changes to `block` show only after the next call.
  void SetPropertyBlock(const MaterialPropertyBlock& block) {
    block_ = block;
    ++block_applies_;
  }
  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
  const MaterialPropertyBlock& property_block() const { return block_; }
  // How often SetPropertyBlock ran (diagnostics and tests of per-frame work).
  uint64_t property_block_applies() const { return block_applies_; }

  // The value a shader sees for `name`: the block's when it holds one, else the material's.
  float shader_float(std::string_view name) const;
  Vector4 shader_vector(std::string_view name) const;
  std::shared_ptr<Texture2D> shader_texture(std::string_view name) const;

 private:
  MaterialPropertyBlock block_;
  uint64_t block_applies_ = 0;
};

}  // namespace engine
