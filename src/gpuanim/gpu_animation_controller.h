// Plays baked skeletal animation: picks the clip and its frame and hands the frame to the
// skinning shader through the renderer's own property block. Controllers showing the same baked
// animation (same guid) share one matrix texture, one material copy and one mesh through the
// engine instance's list of shared resources (Register / UnRegister).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/material.h"
#include "engine/object/component.h"
#include "engine/render/material_property_block.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "gpuanim/gpu_animation.h"
#include "util/do_once_per_frame.h"

namespace K4Engine::GpuAnimation {

class GpuAnimationController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "K4Engine.GpuAnimation.GpuAnimationController";
  std::string type_name() const override { return kTypeName; }

  // The shader's property names.
  static constexpr std::string_view kTextureMatrix = "_GPUSkinning_TextureMatrix";
  static constexpr std::string_view kNumPixelsPerFrame = "_GPUSkinning_NumPixelsPerFrame";
  static constexpr std::string_view kTextureSize = "_GPUSkinning_TextureSize";
  static constexpr std::string_view kFrameIndex = "_GPUSkinning_FrameIndex";
  static constexpr std::string_view kPixelSegmentation = "_GPUSkinning_PixelSegmentation";
  static constexpr const char* kTextureName = "GpuAnimationTextureMatrix";

  class GpuAnimationMaterial {
   public:
    std::shared_ptr<engine::Material> material;
    DoOncePerFrame doOncePerFrame;
  };

  class GpuAnimationRes {
   public:
    int32_t refCount = 0;
    std::shared_ptr<GpuAnimation> gpuAnimation;
    std::shared_ptr<engine::Mesh> m_Mesh;
    std::shared_ptr<engine::Texture2D> m_Texture;
    std::shared_ptr<GpuAnimationMaterial> m_Mat;
  };
  using ResList = std::vector<std::shared_ptr<GpuAnimationRes>>;

  // Set with the component.
  std::shared_ptr<GpuAnimation> m_GpuAnimation;
  std::shared_ptr<engine::Mesh> m_Mesh;
  std::shared_ptr<engine::Material> m_Mat;
  std::shared_ptr<engine::TextAsset> m_TextureRawData;
  int32_t m_DefaultClipIndex = 0;
  // The baked files m_GpuAnimation and m_Mesh were read from, when a data file set them.
  std::shared_ptr<engine::TextAsset> m_GpuAnimationFile, m_MeshFile;

  float time = 0;                          // seconds into the current clip
  const GpuAnimationClip* clip = nullptr;  // the current clip, one of res's animation
  std::shared_ptr<GpuAnimationRes> res;    // the shared resources in use
  engine::MaterialPropertyBlock m_MtrlPropBlk;
  engine::Ref<engine::MeshRenderer> m_MeshRenderer;
  engine::Ref<engine::MeshFilter> m_MeshFliter;

  bool IsPlaying() const { return m_IsPlaying; }

  // The clip of that exact name (the first), from its start for a Once clip and from a random
  // place for a Loop clip. The current clip while it plays is left alone, except that a Once
  // clip at its end starts again. No such clip: nothing.
  void Play(std::string_view clipName);
  void Pause() { m_IsPlaying = false; }
  void Resume() {
    if (clip) m_IsPlaying = true;
  }
  engine::WrapMode ClipWrapMode() const { return clip ? clip->wrapMode : engine::WrapMode::Once; }
  // FrameIndex / (N - 1); 0 without a clip or for a clip of one frame.
  float NormalizedTime() const;
  // Clamped to 0 ... 1: time = value x length (for Once and Loop clips). Nothing without a clip.
  void SetNormalizedTime(float value);
  // The frame the current clip shows (0 without a clip).
  int FrameIndex() const;
  // True when the current clip shows its last frame.
  bool EndOfLoop() const;

  // Finds or makes the shared resources for `gpuAnimation`'s guid in the controller's engine
  // instance and takes a reference to them. None when animation, mesh, raw data or controller is
  // missing. A raw texture of the wrong size is refused (logged); the entry then has no texture
  // until a later Register brings good bytes.
  static std::shared_ptr<GpuAnimationRes> Register(const std::shared_ptr<GpuAnimation>& gpuAnimation,
                                                   const std::shared_ptr<engine::Mesh>& mesh,
                                                   const std::shared_ptr<engine::Material>& material,
                                                   const std::shared_ptr<engine::TextAsset>& textureRawData,
                                                   GpuAnimationController* controller);
  // Gives back the controller's reference; the last one destroys the texture and the material
  // copy and takes the entry off the list. The controller holds no resources afterwards.
  static void UnRegister(GpuAnimationController* controller);
  // The shared resources in use in `runtime` (empty at its start).
  static ResList& m_ResList(engine::Runtime& runtime);

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void Draw();
  bool m_IsPlaying = false;
};

}  // namespace K4Engine::GpuAnimation
