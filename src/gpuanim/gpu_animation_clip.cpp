#include "gpuanim/gpu_animation_clip.h"

#include <cmath>
#include <limits>

namespace K4Engine::GpuAnimation {

int GpuAnimationClip::FrameCount() const {
  // In float, as the frame rate and length are stored: 1 s at 30 fps is exactly 30 frames.
  const float n = length * frameRate;
  if (!(n > 0)) return 0;
  if (n >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(n);
}

}  // namespace K4Engine::GpuAnimation
