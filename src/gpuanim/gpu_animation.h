// A baked skeletal animation: its clips and bones and the size of its matrix texture. Controllers
// showing animations of the same guid share one texture, material copy and mesh.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "gpuanim/gpu_animation_bone.h"
#include "gpuanim/gpu_animation_clip.h"

namespace K4Engine::GpuAnimation {

class GpuAnimation final : public engine::Asset {
 public:
  explicit GpuAnimation(std::string name = {}) : engine::Asset(std::move(name)) {}
  std::string type_name() const override { return "K4Engine.GpuAnimation.GpuAnimation"; }

  std::string guid;
  std::vector<GpuAnimationClip> clips;
  std::vector<GpuAnimationBone> bones;
  int32_t rootBoneIndex = 0;
  int32_t textureWidth = 0;
  int32_t textureHeight = 0;
};

}  // namespace K4Engine::GpuAnimation
