// A bone of a baked skeleton: names, its place in the tree and its bind pose, whose inverse is
// worked out on first read and kept.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/matrix4x4.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"

namespace K4Engine::GpuAnimation {

class GpuAnimationBone {
 public:
  engine::Ref<engine::Transform> corresponding;  // the bone's scene transform while baking
  std::string guid;
  std::string name;
  int32_t parentBoneIdx = -1;
  std::vector<int32_t> childrenBonesIndices;
  engine::Matrix4x4 bindPose = engine::Matrix4x4::identity();

  // The inverse of bindPose as it was on the first read.
  const engine::Matrix4x4& BindPoseInverse() const {
    if (!m_BindPoseInvInit) {
      m_BindPoseInv = bindPose.inverse();
      m_BindPoseInvInit = true;
    }
    return m_BindPoseInv;
  }

 private:
  mutable engine::Matrix4x4 m_BindPoseInv{};
  mutable bool m_BindPoseInvInit = false;
};

}  // namespace K4Engine::GpuAnimation
