/*
 * Finds a clip state by name and reads or changes its fields. The time and length accessors go
 * through the one lookup, so its null result covers both a missing animation and an unknown name.
 */
#include "gpuanim/animation_helper.h"

namespace K4Engine::GpuAnimation {

engine::AnimationState* AnimationHelper::GetAnimationState(engine::Animation* animation, std::string_view name) {
  return animation ? animation->GetState(name) : nullptr;
}

float AnimationHelper::GetAnimationTime(engine::Animation* animation, std::string_view name) {
  const auto* state = GetAnimationState(animation, name);
  return state ? state->time : 0.0f;
}

// The time is stored as given, not clamped to the length.
void AnimationHelper::SetAnimationTime(engine::Animation* animation, std::string_view name, float time) {
  if (auto* state = GetAnimationState(animation, name)) state->time = time;
}

float AnimationHelper::GetAnimationAllTime(engine::Animation* animation, std::string_view name) {
  const auto* state = GetAnimationState(animation, name);
  return state ? state->length : 0.0f;
}

}  // namespace K4Engine::GpuAnimation
