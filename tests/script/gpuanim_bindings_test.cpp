// GPU animation as game scripts see it: a controller's Play, Pause, Resume and clip state, the
// wrap mode numbers, and AnimationHelper on the engine's animation component.
#include <gtest/gtest.h>

#include <lua.hpp>

#include "engine/object/runtime.h"
#include "engine/render/animation.h"
#include "gpuanim/gpu_animation_controller.h"
#include "script/bridge/bridge.h"
#include "script/lua_env.h"
#include "support/gpu_animation_fixture.h"
#include "support/script_test_support.h"

namespace {

using kel::test::LuaError;
using kel::test::RunLua;

struct GpuAnimBindingsTest : ::testing::Test {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  K4Engine::LuaEnv env;
  kel::test::BakedAnimation baked = kel::test::make_baked_animation(
      "lua", {{"once", 1.0f, 30, engine::WrapMode::Once}, {"loop", 2.0f, 30, engine::WrapMode::Loop}});

  template <class T>
  void global(const char* name, T* component) {
    kel::bridge::push_pointer<engine::Component>(env.L(), component);
    lua_setglobal(env.L(), name);
  }
};

TEST_F(GpuAnimBindingsTest, AScriptPlaysPausesAndReadsAController) {
  auto& go = rt.CreateGameObject("model");
  go.SetActive(false);
  auto& c = go.AddComponent<K4Engine::GpuAnimation::GpuAnimationController>();
  c.m_GpuAnimation = baked.animation;
  c.m_Mesh = baked.mesh;
  c.m_Mat = baked.material;
  c.m_TextureRawData = baked.raw;
  go.SetActive(true);
  for (int i = 0; i < 10; ++i) rt.step(1.0 / 30);
  global("controller", &c);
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
  const std::string error = LuaError(env, "controller:Play({})");
  EXPECT_NE(error.find("Play"), std::string::npos) << error;
}

TEST_F(GpuAnimBindingsTest, AnimationHelperReadsAndWritesClipTimeByName) {
  auto& anim = rt.CreateGameObject("a").AddComponent<engine::Animation>();
  anim.AddClip(std::make_shared<engine::AnimationClip>("walk", 1.5f, 30, engine::WrapMode::Loop), "walk");
  global("anim", &anim);
  RunLua(env, R"lua(
    local H = host.K4Engine.GpuAnimation.AnimationHelper
    assert(H.GetAnimationAllTime(anim, "walk") == 1.5)
    H.SetAnimationTime(anim, "walk", 0.25)
    assert(H.GetAnimationTime(anim, "walk") == 0.25)
    assert(H.GetAnimationTime(anim, "swim") == 0 and H.GetAnimationAllTime(nil, "walk") == 0)
    assert(anim:Play("walk") and anim:IsPlaying("walk") and anim.isPlaying)
    assert(not anim:Play("swim"))
  )lua");
  rt.step(0.5);
  EXPECT_FLOAT_EQ(anim.GetState("walk")->time, 0.75f);
}

}  // namespace
