// The simple animation component: named states advanced by the frame loop, and AnimationHelper
// reading and writing them by name.
#include "engine/render/animation.h"

#include <gtest/gtest.h>

#include "engine/object/runtime.h"
#include "gpuanim/animation_helper.h"

namespace {

using engine::WrapMode;
using K4Engine::GpuAnimation::AnimationHelper;

// Steps a manually clocked runtime in quarter-second frames and checks where named animation
// states end up. The fixture builds one Animation with a looping, a play-once and a clamping clip.
// Tests call Play, then rt.step, and read the state back directly or through AnimationHelper; the
// step is what moves time, so it has to follow Play.
constexpr double kFrame = 0.25;

// Member order matters: the runtime is built from the clock, and the component from the runtime.
// GoogleTest builds a new fixture per test, so a changed speed or time does not carry over.
struct Fixture : ::testing::Test {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  engine::Animation& anim = rt.CreateGameObject("a").AddComponent<engine::Animation>();
  Fixture() {
    anim.AddClip(std::make_shared<engine::AnimationClip>("walk", 1.0f, 30, WrapMode::Loop), "walk");
    anim.AddClip(std::make_shared<engine::AnimationClip>("jump", 0.6f, 30, WrapMode::Once), "jump");
    anim.AddClip(std::make_shared<engine::AnimationClip>("fall", 0.5f, 30, WrapMode::ClampForever), "fall");
  }
};
using AnimationTest = Fixture;

TEST_F(AnimationTest, PlayingAStateAdvancesItByTheScaledStepTimesItsSpeed) {
  ASSERT_TRUE(anim.Play("walk"));
  anim.GetState("walk")->speed = 2;
  rt.step(kFrame);
  rt.step(kFrame);
  // Two steps of 0.25 at speed 2 give 1.0, the full length of the loop, and the time reads 1.0
  // rather than wrapping to 0.
  EXPECT_FLOAT_EQ(AnimationHelper::GetAnimationTime(&anim, "walk"), 2 * 2 * static_cast<float>(kFrame));
  EXPECT_EQ(AnimationHelper::GetAnimationTime(&anim, "jump"), 0.0f) << "states not playing stay";
  rt.set_time_scale(0);
  rt.step(kFrame);
  EXPECT_FLOAT_EQ(anim.GetState("walk")->time, 1.0f) << "no scaled time, no motion";
}

TEST_F(AnimationTest, EachWrapModeEndsAsItSays) {
  struct Case {
    const char* name;
    int frames;
    bool playing;
    float time;
  };
  // walk counts on to 1.5 through its 1 s loop. jump passes 0.6 on its third step (0.75), stops
  // and returns to 0. fall passes 0.5 but still plays and counts to 1.0.
  const Case cases[] = {{"walk", 6, true, 1.5f}, {"jump", 3, false, 0.0f}, {"fall", 4, true, 1.0f}};
  for (const auto& c : cases) {
    anim.Stop();
    ASSERT_TRUE(anim.Play(c.name));
    for (int i = 0; i < c.frames; ++i) rt.step(kFrame);
    EXPECT_EQ(anim.IsPlaying(c.name), c.playing) << c.name;
    EXPECT_FLOAT_EQ(anim.GetState(c.name)->time, c.time) << c.name;
  }
}

TEST_F(AnimationTest, PlayStopsTheOthersAndAnUnknownNameIsRefused) {
  anim.Play("walk");
  anim.Play("jump");
  EXPECT_FALSE(anim.IsPlaying("walk"));
  EXPECT_TRUE(anim.IsPlaying("jump"));
  // A refused name must leave the current state alone, so jump is still playing afterwards.
  EXPECT_FALSE(anim.Play("swim"));
  EXPECT_TRUE(anim.IsPlaying("jump"));
}

TEST_F(AnimationTest, TheHelperReadsAndWritesByNameAndMissingStatesReadAsNothing) {
  AnimationHelper::SetAnimationTime(&anim, "jump", 0.3f);
  EXPECT_FLOAT_EQ(AnimationHelper::GetAnimationTime(&anim, "jump"), 0.3f);
  EXPECT_FLOAT_EQ(AnimationHelper::GetAnimationAllTime(&anim, "jump"), 0.6f);
  // 0.3 of 0.6 seconds is half the clip.
  EXPECT_FLOAT_EQ(AnimationHelper::GetAnimationState(&anim, "jump")->normalizedTime(), 0.5f);
  EXPECT_EQ(AnimationHelper::GetAnimationState(&anim, "swim"), nullptr);
  EXPECT_EQ(AnimationHelper::GetAnimationTime(&anim, "swim"), 0.0f);
  EXPECT_EQ(AnimationHelper::GetAnimationAllTime(nullptr, "jump"), 0.0f);
  AnimationHelper::SetAnimationTime(nullptr, "jump", 1);  // no animation: nothing to write
  AnimationHelper::SetAnimationTime(&anim, "swim", 1);
  // Writing to a missing state must not create one: the fixture's three clips are still the count.
  EXPECT_EQ(anim.GetClipCount(), 3);
}

TEST_F(AnimationTest, TheDefaultClipPlaysAtStart) {
  auto& go = rt.CreateGameObject("b");
  auto& other = go.AddComponent<engine::Animation>();
  // No AddClip or Play here: the first step both starts the clip under its own name and advances
  // it by 0.25.
  other.clip = std::make_shared<engine::AnimationClip>("idle", 2.0f);
  rt.step(kFrame);
  EXPECT_TRUE(other.IsPlaying("idle"));
  EXPECT_FLOAT_EQ(other.GetState("idle")->time, static_cast<float>(kFrame));
}

}  // namespace
