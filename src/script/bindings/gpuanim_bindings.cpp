// GPU animation for scripts: host.K4Engine.GpuAnimation.GpuAnimationController (Play, Pause,
// Resume, IsPlaying, ClipWrapMode, NormalizedTime, time), host.K4Engine.GpuAnimation.AnimationHelper
// (clip time and length of an engine.Animation by clip name), host.engine.Animation and the
// engine.WrapMode numbers. docs/asset-formats.md describes the baked files behind a controller.
#include <string_view>

#include "engine/render/animation.h"
#include "engine/render/wrap_mode.h"
#include "gpuanim/animation_helper.h"
#include "gpuanim/gpu_animation_controller.h"
#include "script/bindings/bindings_modules.h"
#include "script/bridge/bridge.h"

namespace kel::bindings {

void BindGpuAnim(bridge::Binder& b) {
  using engine::WrapMode;
  b.Enum<WrapMode>("engine.WrapMode", {{"Default", WrapMode::Default},
                                       {"Once", WrapMode::Once},
                                       {"Loop", WrapMode::Loop},
                                       {"PingPong", WrapMode::PingPong},
                                       {"ClampForever", WrapMode::ClampForever}});

  b.Class<engine::Animation, engine::Behaviour>("engine.Animation")
      .field<&engine::Animation::playAutomatically>("playAutomatically")
      .method("Play", [](engine::Animation& a, std::string_view name) { return a.Play(name); })
      .method<&engine::Animation::Stop>("Stop")
      .method("IsPlaying", [](const engine::Animation& a, std::string_view name) { return a.IsPlaying(name); })
      .property("isPlaying", [](const engine::Animation& a) { return a.isPlaying(); })
      .method<&engine::Animation::GetClipCount>("GetClipCount");

  using C = K4Engine::GpuAnimation::GpuAnimationController;
  b.Class<C, engine::Behaviour>("K4Engine.GpuAnimation.GpuAnimationController")
      .method("Play", [](C& c, std::string_view name) { c.Play(name); })
      .method<&C::Pause>("Pause")
      .method<&C::Resume>("Resume")
      .property("IsPlaying", [](const C& c) { return c.IsPlaying(); })
      .property("ClipWrapMode", [](const C& c) { return c.ClipWrapMode(); })
      .property("NormalizedTime", &C::NormalizedTime, &C::SetNormalizedTime)
      .field<&C::time>("time")
      .field<&C::m_DefaultClipIndex>("m_DefaultClipIndex")
      .property("ClipName", [](const C& c) { return c.clip ? c.clip->name : std::string(); })
      .property("FrameIndex", [](const C& c) { return c.FrameIndex(); });

  using H = K4Engine::GpuAnimation::AnimationHelper;
  b.Static("K4Engine.GpuAnimation.AnimationHelper")
      .function("GetAnimationTime",
                [](engine::Animation* a, std::string_view name) { return H::GetAnimationTime(a, name); })
      .function("SetAnimationTime",
                [](engine::Animation* a, std::string_view name, float t) { H::SetAnimationTime(a, name, t); })
      .function("GetAnimationAllTime",
                [](engine::Animation* a, std::string_view name) { return H::GetAnimationAllTime(a, name); });
}

}  // namespace kel::bindings
