// Reads and writes the clip states of the engine's simple animation component by clip name, for
// scripts. A missing animation or state reads as none or 0 and takes no write.
#pragma once

#include <string_view>

#include "engine/render/animation.h"

namespace K4Engine::GpuAnimation {

class AnimationHelper {
 public:
  static engine::AnimationState* GetAnimationState(engine::Animation* animation, std::string_view name);
  // The state's time in seconds.
  static float GetAnimationTime(engine::Animation* animation, std::string_view name);
  static void SetAnimationTime(engine::Animation* animation, std::string_view name, float time);
  // The state's length in seconds.
  static float GetAnimationAllTime(engine::Animation* animation, std::string_view name);
};

}  // namespace K4Engine::GpuAnimation
