// GPU animation as game scripts see it: a controller's Play, Pause, Resume and clip state, the
// wrap mode numbers, and AnimationHelper on the engine's animation component.
#include <gtest/gtest.h>

#include <lua.hpp>
#include <string>
#include <vector>

#include "anim/gltf_baker.h"
#include "engine/content/material.h"
#include "engine/object/runtime.h"
#include "engine/render/animation.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component_types.h"
#include "gpuanim/gpu_animation_controller.h"
#include "gpuanim/gpuanim_registration.h"
#include "script/bridge/bridge.h"
#include "script/lua_env.h"
#include "support/gpu_animation_fixture.h"
#include "support/script_test_support.h"

namespace {

using kel::test::LuaError;
using kel::test::RunLua;

// The tests publish animation components to Lua as globals, run script chunks against them and
// then check the outcome from C++ or from a later chunk. The fixture keeps one runtime and one
// interpreter per test, so Lua globals set in one chunk are still there in the next. Time moves
// through explicit rt.step calls, which is why the expected times and frames can be worked out
// exactly. The last test takes a longer way in: it bakes a model, hands the files to Lua as assets
// and lets the script build the objects itself.
struct GpuAnimBindingsTest : ::testing::Test {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  K4Engine::LuaEnv env;
  // Two clips that differ in both name and wrap mode, so a script can tell by either one which
  // clip is current. "once" lasts one second at 30 frames a second, "loop" two seconds.
  kel::test::BakedAnimation baked = kel::test::make_baked_animation(
      "lua", {{"once", 1.0f, 30, engine::WrapMode::Once}, {"loop", 2.0f, 30, engine::WrapMode::Loop}});

  // The pointer goes in as engine::Component whatever T is, yet scripts still reach the members of
  // the concrete type, such as controller:Play.
  template <class T>
  void global(const char* name, T* component) {
    // The push leaves one value on the Lua stack and lua_setglobal pops it, so the stack is
    // balanced again afterwards.
    kel::bridge::push_pointer<engine::Component>(env.L(), component);
    lua_setglobal(env.L(), name);
  }
};

TEST_F(GpuAnimBindingsTest, AScriptPlaysPausesAndReadsAController) {
  auto& go = rt.CreateGameObject("model");
  // Kept inactive while the animation, mesh, material and matrices are assigned, so the controller
  // first becomes active with all four in place.
  go.SetActive(false);
  auto& c = go.AddComponent<K4Engine::GpuAnimation::GpuAnimationController>();
  c.m_GpuAnimation = baked.animation;
  c.m_Mesh = baked.mesh;
  c.m_Mat = baked.material;
  c.m_TextureRawData = baked.raw;
  go.SetActive(true);
  // Ten steps of 1/30 s on a clip of 30 frames a second bring "once" to frame 10, the index the
  // script expects.
  for (int i = 0; i < 10; ++i) rt.step(1.0 / 30);
  global("controller", &c);
  // On the one-second clip a NormalizedTime of 0.5 is also a time of 0.5 s. Playing an unknown
  // clip name raises no error and leaves "loop" current.
  RunLua(env, R"lua(
    local W = host.engine.WrapMode
    assert(W.Once == 1 and W.Loop == 2)
    assert(controller.IsPlaying and controller.ClipName == "once", controller.ClipName)
    assert(controller.ClipWrapMode == W.Once)
    assert(controller.FrameIndex == 10, controller.FrameIndex)
    controller.NormalizedTime = 0.5
    assert(math.abs(controller.time - 0.5) < 1e-6, controller.time)
    controller:Pause()
    assert(not controller.IsPlaying)
    controller:Resume()
    controller:Play("loop")
    assert(controller.ClipName == "loop" and controller.ClipWrapMode == W.Loop)
    controller:Play("no such clip")
    assert(controller.ClipName == "loop")
  )lua");
  EXPECT_EQ(c.clip->name, "loop");
  // An argument of the wrong type, unlike an unknown clip name, is a Lua error, and its text names
  // the method.
  const std::string error = LuaError(env, "controller:Play({})");
  EXPECT_NE(error.find("Play"), std::string::npos) << error;
}

TEST_F(GpuAnimBindingsTest, AnimationHelperReadsAndWritesClipTimeByName) {
  auto& anim = rt.CreateGameObject("a").AddComponent<engine::Animation>();
  anim.AddClip(std::make_shared<engine::AnimationClip>("walk", 1.5f, 30, engine::WrapMode::Loop), "walk");
  global("anim", &anim);
  // Unknown clips and a nil animation read as time 0 instead of failing, and Play reports an
  // unknown clip by returning false. The time of 0.25 is set before Play and has to survive it.
  RunLua(env, R"lua(
    local H = host.K4Engine.GpuAnimation.AnimationHelper
    assert(H.GetAnimationAllTime(anim, "walk") == 1.5)
    H.SetAnimationTime(anim, "walk", 0.25)
    assert(H.GetAnimationTime(anim, "walk") == 0.25)
    assert(H.GetAnimationTime(anim, "swim") == 0 and H.GetAnimationAllTime(nil, "walk") == 0)
    assert(anim:Play("walk") and anim:IsPlaying("walk") and anim.isPlaying)
    assert(not anim:Play("swim"))
  )lua");
  // 0.25 set by the script plus 0.5 stepped gives 0.75, still inside the 1.5 s clip, so looping
  // does not come into it.
  rt.step(0.5);
  EXPECT_FLOAT_EQ(anim.GetState("walk")->time, 0.75f);
}

TEST_F(GpuAnimBindingsTest, GetAnimationStateGivesAStateThatFollowsItsAnimation) {
  auto& anim = rt.CreateGameObject("a").AddComponent<engine::Animation>();
  anim.AddClip(std::make_shared<engine::AnimationClip>("walk", 2.0f, 30, engine::WrapMode::Loop), "walk");
  global("anim", &anim);
  // state is a global on purpose: the chunks further down use the same handle. With a length of 2,
  // time 0.5 is normalized 0.25, and normalized 0.75 is time 1.5.
  RunLua(env, R"lua(
    local H = host.K4Engine.GpuAnimation.AnimationHelper
    local W = host.engine.WrapMode
    assert(H.GetAnimationState(anim, "swim") == nil and H.GetAnimationState(nil, "walk") == nil)
    state = H.GetAnimationState(anim, "walk")
    assert(state.name == "walk" and state.length == 2 and state.time == 0 and not state.enabled)
    state.time = 0.5
    assert(state.normalizedTime == 0.25, state.normalizedTime)
    state.normalizedTime = 0.75
    assert(state.time == 1.5)
    state.speed = 2
    state.wrapMode = W.ClampForever
    -- more clips move the states inside the animation; the handle finds its own again
    for i = 1, 20 do anim:AddClip(host.engine.AnimationClip("c" .. i, 1), "c" .. i) end
    assert(state.time == 1.5 and state.speed == 2 and state.wrapMode == W.ClampForever)
    assert(anim:GetClipCount() == 21)
    assert(anim:Play("walk") and state.enabled)
  )lua");
  // Read through the animation itself, which shows that the handle wrote to the real state and not
  // to a copy.
  EXPECT_FLOAT_EQ(anim.GetState("walk")->time, 1.5f);
  EXPECT_EQ(anim.GetState("walk")->wrapMode, engine::WrapMode::ClampForever);
  // The step lands exactly on the clip's length of 2, under the ClampForever the script chose and
  // not the Loop the clip was made with.
  rt.step(0.25);
  RunLua(env, "assert(state.time == 2, state.time)");  // 1.5 + 0.25 x speed 2
  EXPECT_NE(LuaError(env, "anim:AddClip(nil, 'x')").find("AddClip needs a clip"), std::string::npos);
  EXPECT_NE(LuaError(env, "host.engine.AnimationClip('bad', 1, 0)").find("frame rate is above 0"), std::string::npos);
  // Lua still holds the state handle when its animation goes. From here on the C++ reference anim
  // must not be used either.
  rt.DestroyImmediate(&anim.gameObject());
  // Even a plain read through the stale handle has to raise an error, and the message names the
  // clip so the script's author can find it.
  const std::string error = LuaError(env, "return state.time");
  EXPECT_NE(error.find("attempt to use the state 'walk' of a destroyed Animation"), std::string::npos) << error;
}

// What the demo's worm scene does: a camera, a controller given the baked files from its bundle,
// and a plain mesh read from a data file, all made by a script.
TEST_F(GpuAnimBindingsTest, AScriptBuildsASkinnedModelAndAMeshFromDataFiles) {
  kel::anim::BakeOptions o;
  o.model = std::string(KEL_SOURCE_DIR) + "/examples/demo/models/worm.gltf";
  std::vector<kel::anim::BakedFile> files;
  kel::anim::BakeReport report;
  std::string error;
  // Everything below needs the baked files, so the test stops here if baking fails.
  ASSERT_TRUE(kel::anim::bake_gltf_files(o, files, report, error)) << error;
  // The script adds the controller by its type name as a string, which needs this registration
  // first. The first test adds it by C++ type and does without.
  kel::gpuanim::register_gpuanim_components(engine::component_registry(rt));  // as the host's setup does
  // Wraps a baked file as a text asset and stores it in a Lua global. The file name must match one
  // entry of files: the push happens on a match, while lua_setglobal pops a value regardless.
  auto text = [&](const char* global_name, const std::string& file, const std::string& asset) {
    for (auto& f : files)
      if (f.name == file) kel::bridge::push_shared(env.L(), std::make_shared<engine::TextAsset>(asset, f.bytes));
    lua_setglobal(env.L(), global_name);
  };
  text("animation_file", "worm.gpuanim.json", "worm.gpuanim");
  text("mesh_file", "worm.mesh.json", "worm.mesh");
  text("matrices_file", "worm_matrices.bytes", "worm_matrices");
  // The animation description again, handed over as a mesh to provoke a read error; the message
  // quotes its asset name.
  text("not_a_mesh", "worm.gpuanim.json", "worm.gpuanim");
  for (auto& f : files)
    if (f.name == "worm.mat") kel::bridge::push_shared(env.L(), engine::parse_material(f.bytes, "worm", &error));
  lua_setglobal(env.L(), "material");
  // worm stays global for the frame checks below. Mesh.Read does not raise on bad data: it returns
  // nil and a reason, or the mesh and no reason.
  RunLua(env, R"lua(
    local E = host.engine
    local camera = E.GameObject("camera"):AddComponent("engine.Camera")
    camera.orthographicSize = 3
    assert(camera.orthographicSize == 3)
    local go = E.GameObject("worm")
    go:SetActive(false)
    worm = go:AddComponent("K4Engine.GpuAnimation.GpuAnimationController")
    worm.m_GpuAnimation = animation_file
    worm.m_Mesh = mesh_file
    worm.m_Mat = material
    worm.m_TextureRawData = matrices_file
    assert(worm.m_Mesh == mesh_file)
    go:SetActive(true)

    local mesh, why = E.Mesh.Read(mesh_file)
    assert(mesh and why == nil and mesh.vertexCount > 0 and mesh.triangleCount > 0)
    local bad, reason = E.Mesh.Read(not_a_mesh)
    assert(bad == nil and reason:find("Mesh.Read: 'worm.gpuanim' is not a mesh", 1, true), reason)
    local plain = E.GameObject("plain")
    local filter = plain:AddComponent("engine.MeshFilter")
    filter.sharedMesh = mesh
    assert(filter.sharedMesh.vertexCount == mesh.vertexCount)
    local renderer = plain:AddComponent("engine.MeshRenderer")
    renderer.sharedMaterial = material
    assert(renderer.sharedMaterial == material)
  )lua");
  for (int i = 0; i < 5; ++i) rt.step(1.0 / 30);
  const auto controllers = rt.FindObjectsOfType<K4Engine::GpuAnimation::GpuAnimationController>();
  // An assertion that stops the test, because the next line indexes the first element.
  ASSERT_EQ(controllers.size(), 1u);
  EXPECT_NE(controllers[0]->res, nullptr) << "the controller took the files the script gave it";
  // A looping clip starts at a random frame, so any frame may show now (0 too): what shows that it
  // plays is a frame index that moves on with the next frame.
  RunLua(env, R"lua(assert(worm.IsPlaying); first_frame = worm.FrameIndex)lua");
  rt.step(1.0 / 30);
  RunLua(env, R"lua(
    assert(worm.FrameIndex ~= first_frame, "frame " .. worm.FrameIndex .. " after " .. first_frame)
  )lua");
  const auto filters = rt.FindObjectsOfType<engine::MeshFilter>();
  // The script adds one MeshFilter itself, on "plain"; the second one is not of its making.
  EXPECT_EQ(filters.size(), 2u);
  EXPECT_EQ(rt.FindObjectsOfType<engine::Camera>().size(), 1u);
}

}  // namespace
