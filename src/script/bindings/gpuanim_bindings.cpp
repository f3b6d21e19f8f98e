// GPU animation for scripts: host.K4Engine.GpuAnimation.GpuAnimationController (Play, Pause,
// Resume, IsPlaying, ClipWrapMode, NormalizedTime, time, and its baked files), host.K4Engine.
// GpuAnimation.AnimationHelper (clip states of an engine.Animation by clip name), and the scene
// pieces a script builds a model from: engine.Animation with its clips and states, engine.Camera,
// engine.Mesh (read from a baked .mesh.json), engine.MeshFilter, engine.MeshRenderer, and the
// engine.WrapMode numbers. docs/asset-formats.md describes the baked files.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "engine/content/material.h"
#include "engine/render/animation.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/wrap_mode.h"
#include "gpuanim/animation_helper.h"
#include "gpuanim/baked_animation_format.h"
#include "gpuanim/gpu_animation_controller.h"
#include "gpuanim/gpuanim_registration.h"
#include "script/bindings/bindings_modules.h"
#include "script/bridge/bridge.h"

namespace kel::bindings {

// A clip state as scripts hold it: the state lives inside its Animation (and moves when clips are
// added), so the handle names it and finds it again at each use; a destroyed animation or a
// removed state is a script error, never a stale pointer.
struct AnimationStateHandle {
  engine::Ref<engine::Animation> animation;
  std::string name;

  engine::AnimationState& get() const {
    engine::Animation* a = animation.get();
    if (!a) throw std::runtime_error("attempt to use the state '" + name + "' of a destroyed Animation");
    engine::AnimationState* s = a->GetState(name);
    if (!s) throw std::runtime_error("the Animation has no state '" + name + "' any more");
    return *s;
  }
  bool operator==(const AnimationStateHandle& other) const {
    return animation == other.animation && name == other.name;
  }
};

}  // namespace kel::bindings

KEL_SCRIPT_VALUE_TYPE(kel::bindings::AnimationStateHandle);

namespace kel::bindings {

namespace {

using StateHandle = AnimationStateHandle;
using TextRef = std::shared_ptr<engine::TextAsset>;

void bind_scene_pieces(bridge::Binder& b) {
  b.Class<engine::Camera, engine::Behaviour>(
       "engine.Camera",
       "The scene camera: orthographic, looking down +z from its object's position (a smaller z is nearer); the "
       "active one of least depth shows the scene's meshes under the UI.")
      .field<&engine::Camera::orthographicSize>("orthographicSize", "Half the view's height in world units.")
      .field<&engine::Camera::nearClipPlane>("nearClipPlane", "The nearest view depth drawn.")
      .field<&engine::Camera::farClipPlane>("farClipPlane", "The farthest view depth drawn.")
      .field<&engine::Camera::depth>("depth", "Of the active cameras, the one of least depth shows the scene.");

  b.Class<engine::Mesh, engine::Asset>("engine.Mesh",
                                       "A triangle mesh for scene renderers, with bone weights when it is skinned.")
      .property("vertexCount", "The number of vertices.", [](const engine::Mesh& m) { return m.vertexCount(); })
      .property("triangleCount", "The number of triangles.",
                [](const engine::Mesh& m) { return static_cast<int>(m.triangles.size() / 3); })
      .function("Read",
                {"A mesh read from a baked .mesh.json text asset; nil and the reason when it is not one.", "textAsset"},
                [](const TextRef& file) -> std::tuple<std::shared_ptr<engine::Mesh>, std::optional<std::string>> {
                  if (!file) return {nullptr, std::string("Mesh.Read: no text asset")};
                  std::string error;
                  auto mesh = kel::gpuanim::read_mesh(file->text(), file->name(), &error);
                  if (!mesh) return {nullptr, "Mesh.Read: '" + file->name() + "' is not a mesh: " + error};
                  return {mesh, std::nullopt};
                });

  b.Class<engine::MeshFilter, engine::Component>("engine.MeshFilter", "Holds the mesh its object's renderer draws.")
      .property(
          "sharedMesh", "The mesh drawn (nil: none).", [](const engine::MeshFilter& f) { return f.sharedMesh; },
          [](engine::MeshFilter& f, std::shared_ptr<engine::Mesh> mesh) { f.sharedMesh = std::move(mesh); });
  b.Class<engine::MeshRenderer, engine::Behaviour>(
       "engine.MeshRenderer", "Draws its object's MeshFilter mesh with a material, seen by the scene camera.")
      .property(
          "sharedMaterial", "The material drawn with; its shader is found by name in the shader registry.",
          [](const engine::MeshRenderer& r) { return r.sharedMaterial; },
          [](engine::MeshRenderer& r, std::shared_ptr<engine::Material> m) { r.sharedMaterial = std::move(m); });

  b.Class<engine::AnimationClip, engine::Asset>("engine.AnimationClip",
                                                "A clip of the engine's animation component: its length, frame rate "
                                                "and wrap mode.")
      .constructor({"A clip; the frame rate 30 and the wrap mode Default unless given. A negative length or a frame "
                    "rate not above 0 is an error.",
                    "name, length, frameRate, wrapMode"},
                   [](std::string name, float length, std::optional<float> frameRate, std::optional<int> wrapMode) {
                     if (!(length >= 0)) throw std::invalid_argument("an AnimationClip's length is at least 0");
                     const float rate = frameRate.value_or(30);
                     if (!(rate > 0)) throw std::invalid_argument("an AnimationClip's frame rate is above 0");
                     return std::make_shared<engine::AnimationClip>(
                         std::move(name), length, rate, static_cast<engine::WrapMode>(wrapMode.value_or(0)));
                   })
      .property("length", "Seconds.", [](const engine::AnimationClip& c) { return c.length; })
      .property("frameRate", "Frames a second.", [](const engine::AnimationClip& c) { return c.frameRate; })
      .property("wrapMode", "An engine.WrapMode value.", [](const engine::AnimationClip& c) { return c.wrapMode; });

  b.Class<StateHandle>("engine.AnimationState",
                       "A named clip state of an engine.Animation, found again at each use: using it after its "
                       "animation was destroyed is an error.")
      .property("name", "The state's name.", [](const StateHandle& h) { return h.get().name; })
      .property(
          "time", "Seconds into the clip.", [](const StateHandle& h) { return h.get().time; },
          [](StateHandle& h, float t) { h.get().time = t; })
      .property("length", "The clip's length in seconds.", [](const StateHandle& h) { return h.get().length; })
      .property(
          "speed", "How fast the frame loop advances the time (1: real time).",
          [](const StateHandle& h) { return h.get().speed; }, [](StateHandle& h, float v) { h.get().speed = v; })
      .property(
          "normalizedTime", "The time over the length (0 for a clip without length).",
          [](const StateHandle& h) { return h.get().normalizedTime(); },
          [](StateHandle& h, float v) { h.get().set_normalizedTime(v); })
      .property(
          "wrapMode", "An engine.WrapMode value; Default takes the animation's.",
          [](const StateHandle& h) { return h.get().wrapMode; },
          [](StateHandle& h, int v) { h.get().wrapMode = static_cast<engine::WrapMode>(v); })
      .property("enabled", "Whether the state is playing.", [](const StateHandle& h) { return h.get().enabled; });
}

}  // namespace

void BindGpuAnim(bridge::Binder& b) {
  using engine::WrapMode;
  b.Enum<WrapMode>("engine.WrapMode",
                   "How an animation clip behaves past its end: Once stops, Loop starts over, PingPong goes back, "
                   "ClampForever holds the last frame; Default takes the component's.",
                   {{"Default", WrapMode::Default},
                    {"Once", WrapMode::Once},
                    {"Loop", WrapMode::Loop},
                    {"PingPong", WrapMode::PingPong},
                    {"ClampForever", WrapMode::ClampForever}});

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
      .method<&engine::Animation::GetClipCount>("GetClipCount", "The number of clip states.")
      .method("AddClip", {"Adds a state of that name for the clip, replacing one of the same name.", "clip, name"},
              [](engine::Animation& a, std::shared_ptr<engine::AnimationClip> clip, std::string name) {
                if (!clip) throw std::invalid_argument("AddClip needs a clip");
                a.AddClip(std::move(clip), std::move(name));
              });
  bind_scene_pieces(b);

  using C = K4Engine::GpuAnimation::GpuAnimationController;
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
      .property(
          "m_GpuAnimation",
          "The baked .gpuanim.json text asset (set before the object is activated: the controller reads its files as "
          "it wakes); a bad file is logged and leaves the animation empty.",
          [](const C& c) { return c.m_GpuAnimationFile; },
          [](C& c, TextRef file) { kel::gpuanim::set_animation_file(c, std::move(file)); })
      .property(
          "m_Mesh", "The baked .mesh.json text asset (set before the object is activated); a bad file is logged.",
          [](const C& c) { return c.m_MeshFile; },
          [](C& c, TextRef file) { kel::gpuanim::set_mesh_file(c, std::move(file)); })
      .property(
          "m_Mat", "The material (the bake's NAME.mat) its renderer's copy is made from.",
          [](const C& c) { return c.m_Mat; }, [](C& c, std::shared_ptr<engine::Material> m) { c.m_Mat = std::move(m); })
      .property(
          "m_TextureRawData", "The baked _matrices.bytes text asset: the matrix texture's pixels.",
          [](const C& c) { return c.m_TextureRawData; },
          [](C& c, TextRef file) { c.m_TextureRawData = std::move(file); })
      .property("ClipName", "The current clip's name; empty without a clip.",
                [](const C& c) { return c.clip ? c.clip->name : std::string(); })
      .property("FrameIndex", "The frame the current clip shows (0 without a clip).",
                [](const C& c) { return c.FrameIndex(); });

  using H = K4Engine::GpuAnimation::AnimationHelper;
  b.Static("K4Engine.GpuAnimation.AnimationHelper",
           "Reads and writes the clip states of an engine.Animation by name; a missing animation or state reads as 0 "
           "and takes no write.")
      .function("GetAnimationState",
                {"The state of that name (an engine.AnimationState); nil for a missing animation or state.",
                 "animation, name"},
                [](engine::Animation* a, std::string_view name) -> std::optional<StateHandle> {
                  if (!H::GetAnimationState(a, name)) return std::nullopt;
                  return StateHandle{engine::Ref<engine::Animation>(a), std::string(name)};
                })
      .function("GetAnimationTime", {"The state's time in seconds.", "animation, name"},
                [](engine::Animation* a, std::string_view name) { return H::GetAnimationTime(a, name); })
      .function("SetAnimationTime", {"Sets the state's time in seconds.", "animation, name, time"},
                [](engine::Animation* a, std::string_view name, float t) { H::SetAnimationTime(a, name, t); })
      .function("GetAnimationAllTime", {"The state's length in seconds.", "animation, name"},
                [](engine::Animation* a, std::string_view name) { return H::GetAnimationAllTime(a, name); });
}

}  // namespace kel::bindings
