// A baked clip: its name for Play, frame rate, wrap mode, length, and where its frames start in
// the matrix texture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/wrap_mode.h"
#include "gpuanim/gpu_animation_frame.h"

namespace K4Engine::GpuAnimation {

struct GpuAnimationClip {
  std::string name;
  float frameRate = 30;
  engine::WrapMode wrapMode = engine::WrapMode::Once;
  std::vector<GpuAnimationFrame> frames;
  int32_t splitIdxInPixels = 0;
  float length = 0;

  // N: length x frameRate, truncated (0 for a clip without length or rate).
  int FrameCount() const;
};

}  // namespace K4Engine::GpuAnimation
