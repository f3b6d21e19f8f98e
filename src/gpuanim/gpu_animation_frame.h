// One baked frame of a clip: a matrix a bone, kept with the baked data (playback reads the
// matrix texture instead).
#pragma once

#include <vector>

#include "engine/base/matrix4x4.h"

namespace K4Engine::GpuAnimation {

struct GpuAnimationFrame {
  std::vector<engine::Matrix4x4> matrices;
};

}  // namespace K4Engine::GpuAnimation
