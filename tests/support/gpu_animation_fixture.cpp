/*
 * Builds an animation, its matrix texture, a mesh and a material from nothing but parameters, so
 * tests need no asset files. Bones come first because the frames use their bind poses, and the
 * texture is baked once all clips are in place. The mesh is laid out on the same spacing of 2
 * units a bone, which keeps its vertices aligned with the chain.
 */
#include "support/gpu_animation_fixture.h"

#include <cmath>

#include "engine/render/gpu_skinning_reference.h"
#include "gpuanim/gpu_animation_texture.h"

namespace kel::test {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

BakedAnimation make_baked_animation(const std::string& guid, const std::vector<ClipSpec>& clips, int bones) {
  BakedAnimation out;
  out.animation = std::make_shared<K4Engine::GpuAnimation::GpuAnimation>(guid);
  auto& anim = *out.animation;
  anim.guid = guid;
  for (int b = 0; b < bones; ++b) {
    K4Engine::GpuAnimation::GpuAnimationBone bone;
    bone.name = "bone" + std::to_string(b);
    bone.guid = guid + "/" + bone.name;
    // The first bone gets parent -1, and the last one gets no child.
    bone.parentBoneIdx = b - 1;
    if (b + 1 < bones) bone.childrenBonesIndices.push_back(b + 1);
    // Bone b rests at x = 2b, so its bind pose shifts by -2b and brings that point to the origin.
    bone.bindPose = Matrix4x4::TRS({-2.0f * static_cast<float>(b), 0, 0}, {}, Vector3::one());
    anim.bones.push_back(bone);
  }
  for (size_t c = 0; c < clips.size(); ++c) {
    K4Engine::GpuAnimation::GpuAnimationClip clip;
    clip.name = clips[c].name;
    clip.length = clips[c].length;
    clip.frameRate = clips[c].frameRate;
    clip.wrapMode = clips[c].wrapMode;
    const int n = clip.FrameCount();
    for (int f = 0; f < n; ++f) {
      K4Engine::GpuAnimation::GpuAnimationFrame frame;
      for (int b = 0; b < bones; ++b) {
        // Each bone bends by an angle that depends on clip, frame and bone, and bobs upwards.
        const float angle = 0.05f * static_cast<float>((f + 1) * (b + 1)) * static_cast<float>(c + 1);
        // A rotation about z, built from the half angle. Clip 1, frame 2, bone 1 bends by 0.05 * 3
        // * 2 * 2 = 0.6 radians.
        const Quaternion q{0, 0, std::sin(angle / 2), std::cos(angle / 2)};
        const Matrix4x4 world =
            Matrix4x4::TRS({2.0f * static_cast<float>(b), 0.1f * static_cast<float>(f % 7), 0}, q, Vector3::one());
        frame.matrices.push_back(world * anim.bones[static_cast<size_t>(b)].BindPoseInverse());
      }
      clip.frames.push_back(std::move(frame));
    }
    anim.clips.push_back(std::move(clip));
  }
  const std::string bytes = kel::gpuanim::bake_matrix_texture(anim);
  out.raw = std::make_shared<engine::TextAsset>(guid + "_matrices", bytes);

  out.mesh = std::make_shared<engine::Mesh>(guid + "_mesh");
  // One more column than bones, two vertices each: 3 bones give 8 vertices. `bones` must be at
  // least 1, since the uv divides by it.
  for (int b = 0; b <= bones; ++b) {
    const float x = 2.0f * static_cast<float>(b);
    for (float y : {-0.5f, 0.5f}) {
      out.mesh->vertices.push_back({x, y, 0});
      out.mesh->uv.push_back({x / (2.0f * static_cast<float>(bones)), y + 0.5f});
      engine::BoneWeight w;
      // Column b is the joint of bones b - 1 and b, which share it equally. The end columns have
      // one bone each: with 3 bones, column 3 is clamped to bone 2 at full weight.
      w.boneIndex = {std::min(b, bones - 1), std::max(0, b - 1), 0, 0};
      w.weight = b == 0 || b == bones ? std::array<float, 4>{1, 0, 0, 0} : std::array<float, 4>{0.5f, 0.5f, 0, 0};
      out.mesh->boneWeights.push_back(w);
    }
  }
  for (int b = 0; b < bones; ++b) {
    // Quad b uses vertices 2b to 2b + 3, lower before upper in each column; both triangles wind
    // the same way.
    const int v = 2 * b;
    out.mesh->triangles.insert(out.mesh->triangles.end(), {v, v + 2, v + 1, v + 1, v + 2, v + 3});
  }
  out.material = std::make_shared<engine::Material>(std::string(engine::kGpuSkinningShader));
  out.material->color = {1, 0.5f, 0, 1};
  return out;
}

}  // namespace kel::test
