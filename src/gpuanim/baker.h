// The scene component of the offline baking step: the animation it bakes into and the root of the
// skeleton it samples. It has no behaviour while the game runs (kel anim bake does the baking).
#pragma once

#include <memory>
#include <string>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "gpuanim/gpu_animation.h"

namespace K4Engine::GpuAnimation {

class Baker final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "K4Engine.GpuAnimation.Baker";
  std::string type_name() const override { return kTypeName; }
  std::shared_ptr<GpuAnimation> motion;
  engine::Ref<engine::Transform> rootBoneTransform;
};

}  // namespace K4Engine::GpuAnimation
