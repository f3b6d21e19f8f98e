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

// Publishes the two animation systems to scripts through the binder, from the engine's own
// component with named states to the baked clips of the GPU controller. It keeps no state: each
// entry either points straight at a member or is a small captureless lambda that forwards to the
// component, so playback rules live in the bound classes and a change there reaches scripts
// unaltered. The strings are the names scripts use, so renaming one breaks its callers even though
// the C++ still compiles.
void BindGpuAnim(bridge::Binder& b) {
  using engine::WrapMode;
  // The pairs are written out by hand, so an enumerator added to WrapMode stays invisible to
  // scripts until it gets a line here. Name and value are independent: renaming an enumerator in
  // C++ need not change what scripts write.
  b.Enum<WrapMode>("engine.WrapMode",
                   "How an animation clip behaves past its end: Once stops, Loop starts over, PingPong goes back, "
                   "ClampForever holds the last frame; Default takes the component's.",
                   {{"Default", WrapMode::Default},
                    {"Once", WrapMode::Once},
                    {"Loop", WrapMode::Loop},
                    {"PingPong", WrapMode::PingPong},
                    {"ClampForever", WrapMode::ClampForever}});

  // Two members differ only in the case of one letter: IsPlaying is a method that takes a state
  // name, while isPlaying is a property that covers all states. Play hands its result back, so a
  // script can detect a misspelt name.
  b.Class<engine::Animation, engine::Behaviour>("engine.Animation",
                                                "The engine's simple animation component: named clip states whose time "
                                                "the frame loop advances; playing one stops the others.")
      .field<&engine::Animation::playAutomatically>("playAutomatically",
                                                    "Whether the default clip plays when the component starts.")
      .method("Play",
              {"Plays the state of that name from where its time stands, stopping the others; false when there is no "
               "such state.",
               "name"},
              [](engine::Animation& a, std::string_view name) { return a.Play(name); })
      .method<&engine::Animation::Stop>("Stop", "Stops every state.")
      .method("IsPlaying", {"Whether the state of that name is playing.", "name"},
              [](const engine::Animation& a, std::string_view name) { return a.IsPlaying(name); })
      .property("isPlaying", "Whether any state is playing.", [](const engine::Animation& a) { return a.isPlaying(); })
      .method<&engine::Animation::GetClipCount>("GetClipCount", "The number of clip states.");

  using C = K4Engine::GpuAnimation::GpuAnimationController;
  // Unlike on engine.Animation, IsPlaying is a property here, read without a call, and Play
  // returns nothing, so an unknown name goes unreported. NormalizedTime writes pass through
  // SetNormalizedTime, so 1.5 lands on 1, whereas time and m_DefaultClipIndex are bound as plain
  // fields and run no setter. ClipName tests the clip pointer first, because a controller may have
  // none and reading its name would dereference null.
  b.Class<C, engine::Behaviour>("K4Engine.GpuAnimation.GpuAnimationController",
                                "Plays baked skeletal animation (made by kel anim bake) through the skinning shader: "
                                "picks the clip and its frame each frame.")
      .method("Play",
              {"Plays the clip of that exact name: a Once clip from its start, a Loop clip from a random place; the "
               "clip already playing is left alone (a Once clip at its end starts again); no such clip: nothing.",
               "clipName"},
              [](C& c, std::string_view name) { c.Play(name); })
      .method<&C::Pause>("Pause", "Stops advancing, keeping the frame shown.")
      .method<&C::Resume>("Resume", "Goes on advancing the current clip (nothing without one).")
      .property("IsPlaying", "Whether the current clip is advancing.", [](const C& c) { return c.IsPlaying(); })
      .property("ClipWrapMode", "The current clip's wrap mode (an engine.WrapMode value; Once without a clip).",
                [](const C& c) { return c.ClipWrapMode(); })
      .property("NormalizedTime",
                "The frame shown over the clip's last frame, 0 to 1; setting it (clamped to 0 to 1) moves the time "
                "there; nothing without a clip.",
                &C::NormalizedTime, &C::SetNormalizedTime)
      .field<&C::time>("time", "Seconds into the current clip.")
      .field<&C::m_DefaultClipIndex>("m_DefaultClipIndex",
                                     "The index of the clip that plays when the component starts.")
      .property("ClipName", "The current clip's name; empty without a clip.",
                [](const C& c) { return c.clip ? c.clip->name : std::string(); })
      .property("FrameIndex", "The frame the current clip shows (0 without a clip).",
                [](const C& c) { return c.FrameIndex(); });

  using H = K4Engine::GpuAnimation::AnimationHelper;
  // These functions take the animation as a pointer rather than a reference, so a missing one can
  // reach the helper, which does the handling; the lambdas add no check. Time over length gives
  // progress, as 1.5 s of 6 s is 0.25, but a missing state has length 0, so test the length before
  // dividing.
  b.Static("K4Engine.GpuAnimation.AnimationHelper",
           "Reads and writes the clip states of an engine.Animation by name; a missing animation or state reads as 0 "
           "and takes no write.")
      .function("GetAnimationTime", {"The state's time in seconds.", "animation, name"},
                [](engine::Animation* a, std::string_view name) { return H::GetAnimationTime(a, name); })
      .function("SetAnimationTime", {"Sets the state's time in seconds.", "animation, name, time"},
                [](engine::Animation* a, std::string_view name, float t) { H::SetAnimationTime(a, name, t); })
      .function("GetAnimationAllTime", {"The state's length in seconds.", "animation, name"},
                [](engine::Animation* a, std::string_view name) { return H::GetAnimationAllTime(a, name); });
}

}  // namespace kel::bindings
