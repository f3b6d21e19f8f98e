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
  b.Class<engine::Camera, engine::Behaviour>("engine.Camera")
      .field<&engine::Camera::orthographicSize>("orthographicSize")
      .field<&engine::Camera::nearClipPlane>("nearClipPlane")
      .field<&engine::Camera::farClipPlane>("farClipPlane")
      .field<&engine::Camera::depth>("depth");

  b.Class<engine::Mesh, engine::Asset>("engine.Mesh")
      .property("vertexCount", [](const engine::Mesh& m) { return m.vertexCount(); })
      .property("triangleCount", [](const engine::Mesh& m) { return static_cast<int>(m.triangles.size() / 3); })
      // A mesh from a baked .mesh.json text asset; nil and the reason when it is not one.
      .function("Read",
                [](const TextRef& file) -> std::tuple<std::shared_ptr<engine::Mesh>, std::optional<std::string>> {
                  if (!file) return {nullptr, std::string("Mesh.Read: no text asset")};
                  std::string error;
                  auto mesh = kel::gpuanim::read_mesh(file->text(), file->name(), &error);
                  if (!mesh) return {nullptr, "Mesh.Read: '" + file->name() + "' is not a mesh: " + error};
                  return {mesh, std::nullopt};
                });

  b.Class<engine::MeshFilter, engine::Component>("engine.MeshFilter")
      .property(
          "sharedMesh", [](const engine::MeshFilter& f) { return f.sharedMesh; },
          [](engine::MeshFilter& f, std::shared_ptr<engine::Mesh> mesh) { f.sharedMesh = std::move(mesh); });
  b.Class<engine::MeshRenderer, engine::Behaviour>("engine.MeshRenderer")
      .property(
          "sharedMaterial", [](const engine::MeshRenderer& r) { return r.sharedMaterial; },
          [](engine::MeshRenderer& r, std::shared_ptr<engine::Material> m) { r.sharedMaterial = std::move(m); });

  b.Class<engine::AnimationClip, engine::Asset>("engine.AnimationClip")
      .constructor([](std::string name, float length, std::optional<float> frameRate, std::optional<int> wrapMode) {
        if (!(length >= 0)) throw std::invalid_argument("an AnimationClip's length is at least 0");
        const float rate = frameRate.value_or(30);
        if (!(rate > 0)) throw std::invalid_argument("an AnimationClip's frame rate is above 0");
        return std::make_shared<engine::AnimationClip>(std::move(name), length, rate,
                                                       static_cast<engine::WrapMode>(wrapMode.value_or(0)));
      })
      .property("length", [](const engine::AnimationClip& c) { return c.length; })
      .property("frameRate", [](const engine::AnimationClip& c) { return c.frameRate; })
      .property("wrapMode", [](const engine::AnimationClip& c) { return c.wrapMode; });

  b.Class<StateHandle>("engine.AnimationState")
      .property("name", [](const StateHandle& h) { return h.get().name; })
      .property(
          "time", [](const StateHandle& h) { return h.get().time; }, [](StateHandle& h, float t) { h.get().time = t; })
      .property("length", [](const StateHandle& h) { return h.get().length; })
      .property(
          "speed", [](const StateHandle& h) { return h.get().speed; },
          [](StateHandle& h, float v) { h.get().speed = v; })
      .property(
          "normalizedTime", [](const StateHandle& h) { return h.get().normalizedTime(); },
          [](StateHandle& h, float v) { h.get().set_normalizedTime(v); })
      .property(
          "wrapMode", [](const StateHandle& h) { return h.get().wrapMode; },
          [](StateHandle& h, int v) { h.get().wrapMode = static_cast<engine::WrapMode>(v); })
      .property("enabled", [](const StateHandle& h) { return h.get().enabled; });
}

}  // namespace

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
      .method<&engine::Animation::GetClipCount>("GetClipCount")
      .method("AddClip", [](engine::Animation& a, std::shared_ptr<engine::AnimationClip> clip, std::string name) {
        if (!clip) throw std::invalid_argument("AddClip needs a clip");
        a.AddClip(std::move(clip), std::move(name));
      });
  bind_scene_pieces(b);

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
      // The baked files, set before the controller's object is activated (its Awake reads them).
      .property(
          "m_GpuAnimation", [](const C& c) { return c.m_GpuAnimationFile; },
          [](C& c, TextRef file) { kel::gpuanim::set_animation_file(c, std::move(file)); })
      .property(
          "m_Mesh", [](const C& c) { return c.m_MeshFile; },
          [](C& c, TextRef file) { kel::gpuanim::set_mesh_file(c, std::move(file)); })
      .property(
          "m_Mat", [](const C& c) { return c.m_Mat; },
          [](C& c, std::shared_ptr<engine::Material> m) { c.m_Mat = std::move(m); })
      .property(
          "m_TextureRawData", [](const C& c) { return c.m_TextureRawData; },
          [](C& c, TextRef file) { c.m_TextureRawData = std::move(file); })
      .property("ClipName", [](const C& c) { return c.clip ? c.clip->name : std::string(); })
      .property("FrameIndex", [](const C& c) { return c.FrameIndex(); });

  using H = K4Engine::GpuAnimation::AnimationHelper;
  b.Static("K4Engine.GpuAnimation.AnimationHelper")
      .function("GetAnimationState",
                [](engine::Animation* a, std::string_view name) -> std::optional<StateHandle> {
                  if (!H::GetAnimationState(a, name)) return std::nullopt;
                  return StateHandle{engine::Ref<engine::Animation>(a), std::string(name)};
                })
      .function("GetAnimationTime",
                [](engine::Animation* a, std::string_view name) { return H::GetAnimationTime(a, name); })
      .function("SetAnimationTime",
                [](engine::Animation* a, std::string_view name, float t) { H::SetAnimationTime(a, name, t); })
      .function("GetAnimationAllTime",
                [](engine::Animation* a, std::string_view name) { return H::GetAnimationAllTime(a, name); });
}

}  // namespace kel::bindings
