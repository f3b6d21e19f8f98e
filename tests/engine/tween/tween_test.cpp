// Tweens on a stepped clock: easings, the default out-quad curve, scaled game time against real
// time, delays, the three loop types, pause, kill and complete, lookups by target and id, the
// object a tween changes being destroyed, a failing callback, and sequences.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tween_shortcuts.h"
#include "engine/ui/image.h"

namespace {

using engine::Ease;
using engine::EaseValue;
using engine::LoopType;

// Checks tweens by moving time in known amounts and comparing the tweened values with ones worked
// out by hand. Time moves in two ways: frames() steps the whole runtime at 30 frames a second, so
// time scale and object destruction take part, while tweens.Update hands the manager two durations
// directly, which allows exact jumps such as 1.25 seconds. Most tests tween plain floats through a
// getter and a setter, and the shortcut tests use transforms and an image. The last test makes its
// tween from inside a frame-start hook.
constexpr double kFrame = 1.0 / 30;

// The manager is fetched when the fixture is built, so it exists before the first frame. The clock
// comes before the runtime and the runtime before the manager, since each is made from the one
// above.
class Tweens : public ::testing::Test {
 protected:
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  engine::TweenManager& tweens = engine::TweenManager::of(rt);
  float value = 0;

  // Tweens the fixture's value from whatever it holds when the tween starts. No ease is set here,
  // so a test that wants linear numbers must set it.
  std::shared_ptr<engine::TweenerOf<float>> to(float end, float duration) {
    return tweens.To<float>([this] { return value; }, [this](float v) { value = v; }, end, duration);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) rt.step(kFrame);
  }
};

// Walks every ease number up to and including kLastEase. The ends are compared exactly, as a tween
// must land on its end value without rounding, and times outside 0 to 1 are held to the nearer
// end.
TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  for (int32_t e = 0; e <= engine::kLastEase; ++e) {
    EXPECT_EQ(EaseValue(static_cast<Ease>(e), 0), 0) << e;
    EXPECT_EQ(EaseValue(static_cast<Ease>(e), 1), 1) << e;
    EXPECT_EQ(EaseValue(static_cast<Ease>(e), -3), 0) << e;
    EXPECT_EQ(EaseValue(static_cast<Ease>(e), 7), 1) << e;
  }
  // Not-a-number fails every ordered comparison, so a plain range clamp could let it through; it
  // has to count as the start.
  EXPECT_EQ(EaseValue(Ease::OutQuad, NAN), 0);
}

TEST(Ease, NamedCurvesHaveTheirShapes) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},    {Ease::OutQuad, 0.5f, 1 - 0.25f},  // 1 - (1 - t)^2
      {Ease::Unset, 0.5f, 0.75f},                                       // the default is out-quad
      {Ease::InQuad, 0.5f, 0.25f},   {Ease::InOutQuad, 0.25f, 0.125f},  // 2t^2 in the first half
      {Ease::InCubic, 0.5f, 0.125f}, {Ease::OutSine, 0.5f, std::sin(0.5f * 3.14159265f / 2)},
  };
  for (const auto& c : cases) EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5) << static_cast<int>(c.ease);
  EXPECT_GT(EaseValue(Ease::OutBack, 0.7f), 1.0f);  // back curves overshoot
  EXPECT_LT(EaseValue(Ease::InBack, 0.2f), 0.0f);
}

TEST_F(Tweens, AFloatTweenFollowsOutQuadAndEndsExactlyOnItsEndValue) {
  value = 2;
  int completes = 0, updates = 0;
  auto t = to(12, 1);
  t->OnComplete([&] { ++completes; }).OnUpdate([&] { ++updates; });
  frames(15);
  // Fifteen frames are half of the one second, so p is 0.5 and the value 2 + 10 x 0.75 = 9.5.
  const double p = 15 * kFrame;
  EXPECT_NEAR(value, 2 + 10 * (1 - (1 - p) * (1 - p)), 1e-4);
  frames(15);
  EXPECT_EQ(value, 12);
  EXPECT_EQ(completes, 1);
  // One update per frame, the finishing frame included.
  EXPECT_EQ(updates, 30);
  frames(5);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
  EXPECT_FALSE(t->IsActive());
}

// At half scale 15 frames give 0.5 seconds of real time but 0.25 of game time, and both tweens run
// linearly from 0 to 1 in one second. At scale 0 the game tween stands still while the other uses
// up its last half second.
TEST_F(Tweens, GameTimeTweensStopWithTheTimeScaleAndRealTimeOnesDoNot) {
  float real = 0;
  auto game = to(1, 1);
  game->SetEase(Ease::Linear);
  auto independent = tweens.To<float>([&] { return real; }, [&](float v) { real = v; }, 1, 1);
  // SetUpdate(true) is what puts this tween on real time.
  independent->SetEase(Ease::Linear).SetUpdate(true);
  rt.set_time_scale(0.5);
  frames(15);
  EXPECT_NEAR(value, 0.25f, 1e-4);
  EXPECT_NEAR(real, 0.5f, 1e-4);
  rt.set_time_scale(0);
  frames(15);
  EXPECT_NEAR(value, 0.25f, 1e-4);
  EXPECT_EQ(real, 1.0f);
}

TEST_F(Tweens, TheStartValueIsReadWhenTheDelayIsOver) {
  value = 0;
  auto t = to(10, 1);
  t->SetEase(Ease::Linear).SetDelay(0.5f);
  frames(10);  // a third of a second: still waiting, nothing written
  EXPECT_EQ(value, 0);
  value = 4;  // changed during the delay: the tween starts from here
  // These five frames bring the total to 15, exactly the half-second delay, so the tween is only
  // just starting; the tolerance allows for rounding in the summed frame times.
  frames(5);
  EXPECT_NEAR(value, 4, 1e-3);
  frames(15);
  // Halfway from 4 to 10 is 7; a start value read when the tween was made would have given 5.
  EXPECT_NEAR(value, 7, 1e-3);
  frames(15);
  EXPECT_EQ(value, 10);
}

TEST_F(Tweens, LoopTypesRepeatReverseOrAddUp) {
  struct Case {
    LoopType type;
    float at_one_and_a_quarter, at_end;
  };
  // At 1.25 seconds each tween is a quarter into its second loop. Restart begins again and gives
  // 0.25, Yoyo runs back from 1 to 0.75, and Incremental adds to the first loop's end for 1.25.
  const Case cases[] = {
      {LoopType::Restart, 0.25f, 1},
      {LoopType::Yoyo, 0.75f, 0},
      {LoopType::Incremental, 1.25f, 2},
  };
  for (const auto& c : cases) {
    value = 0;
    auto t = to(1, 1);
    t->SetEase(Ease::Linear).SetLoops(2, c.type);
    int completes = 0;
    t->OnComplete([&] { ++completes; });
    tweens.Update(1.25, 1.25);
    EXPECT_NEAR(value, c.at_one_and_a_quarter, 1e-5) << static_cast<int>(c.type);
    EXPECT_EQ(t->CompletedLoops(), 1);
    // This takes the total to 2.25, past the two loops; the surplus must not carry the value
    // beyond its end.
    tweens.Update(1, 1);
    EXPECT_EQ(value, c.at_end) << static_cast<int>(c.type);
    EXPECT_EQ(completes, 1);
  }
  value = 0;
  auto endless = to(1, 1);
  endless->SetEase(Ease::Linear).SetLoops(-1);
  // A single update may cross many loops: 100.5 seconds is 100 whole loops and half of the next.
  tweens.Update(100.5, 100.5);
  EXPECT_NEAR(value, 0.5f, 1e-4);
  EXPECT_TRUE(endless->IsPlaying());
  EXPECT_EQ(endless->CompletedLoops(), 100);
}

TEST_F(Tweens, PauseKillAndComplete) {
  int completes = 0;
  auto t = to(10, 1);
  t->SetEase(Ease::Linear).OnComplete([&] { ++completes; });
  tweens.Update(0.5, 0.5);
  t->Pause();
  // Time that passes during the pause is lost, not caught up: the value is still 5 here, and the
  // next quarter second after Play makes it 7.5.
  tweens.Update(0.25, 0.25);
  EXPECT_NEAR(value, 5, 1e-5);
  t->Play();
  tweens.Update(0.25, 0.25);
  EXPECT_NEAR(value, 7.5f, 1e-5);
  t->Kill();  // stays where it is, no completion
  tweens.Update(1, 1);
  EXPECT_NEAR(value, 7.5f, 1e-5);
  EXPECT_EQ(completes, 0);

  value = 0;
  auto c = to(3, 1);
  c->OnComplete([&] { ++completes; });
  // No update runs in between: the end value is written and the callback called within Kill
  // itself.
  c->Kill(true);  // completes first
  EXPECT_EQ(value, 3);
  EXPECT_EQ(completes, 1);
  c->Complete();  // killed already: nothing more
  EXPECT_EQ(completes, 1);
}

// The move shortcuts register the transform as their target, so the manager finds them by its
// address, while the float tween is found by the id it was given. Each call returns how many
// tweens it matched.
TEST_F(Tweens, TheManagerFindsTweensByTargetOrId) {
  auto& a = rt.CreateGameObject("A");
  auto& b = rt.CreateGameObject("B");
  auto ta = engine::DOLocalMove(a.transform(), {10, 0, 0}, 1);
  auto tb = engine::DOLocalMove(b.transform(), {0, 10, 0}, 1);
  auto named = to(5, 1);
  named->SetId("fade");
  EXPECT_EQ(tweens.Pause(&a.transform(), ""), 1);
  tweens.Update(0.5, 0.5);
  EXPECT_EQ(a.transform().localPosition.x, 0);
  EXPECT_GT(b.transform().localPosition.y, 0);
  EXPECT_EQ(tweens.Play(&a.transform(), ""), 1);
  EXPECT_EQ(tweens.Complete(nullptr, "fade"), 1);
  EXPECT_EQ(value, 5);
  EXPECT_EQ(tweens.Kill(&b.transform(), "", /*complete=*/true), 1);
  EXPECT_EQ(b.transform().localPosition.y, 10);
  EXPECT_EQ(tweens.Kill(nullptr, "nothing"), 0);
  // Only A's move is left: the fade was completed and B's move was killed.
  EXPECT_EQ(tweens.ActiveCount(), 1u);
  EXPECT_EQ(tweens.KillAll(), 1);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(Tweens, ATweenOfADestroyedObjectEndsWithoutCallbacks) {
  auto& go = rt.CreateGameObject("Moving");
  bool completed = false;
  auto t = engine::DOScale(go.transform(), {2, 2, 2}, 1);
  t->OnComplete([&] { completed = true; });
  frames(3);
  rt.DestroyImmediate(&go);
  // The tween had 27 frames left, so 40 are enough for a wrong completion to show.
  frames(40);
  EXPECT_FALSE(t->IsActive());
  EXPECT_FALSE(completed);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// The exception must not leave the frame, or frames() would throw here. The second tween needs 15
// of the 20 frames, so it reaches its end only if the manager keeps going after the failure.
TEST_F(Tweens, AFailingCallbackIsReportedAndKillsOnlyItsTween) {
  engine::LogCapture log;
  auto bad = to(1, 1);
  bad->OnUpdate([] { throw std::runtime_error("boom"); });
  float other = 0;
  auto good = tweens.To<float>([&] { return other; }, [&](float v) { other = v; }, 1, 0.5f);
  frames(20);
  EXPECT_FALSE(bad->IsActive());
  EXPECT_EQ(other, 1);
  EXPECT_TRUE(log.contains("Tween: a callback failed: boom"));
}

TEST_F(Tweens, TheFadeShortcutChangesOnlyTheAlpha) {
  auto& go = rt.CreateGameObject("Label");
  auto& g = go.AddComponent<engine::Image>();
  g.set_color({0.2f, 0.4f, 0.6f, 1});
  auto t = engine::DOFade(g, 0, 1);
  t->SetEase(Ease::Linear);
  tweens.Update(0.5, 0.5);
  EXPECT_NEAR(g.color().a, 0.5f, 1e-5);
  // Compared exactly, since the fade has to hand the other channels back untouched.
  EXPECT_EQ(g.color().r, 0.2f);
  tweens.Update(0.5, 0.5);
  EXPECT_EQ(g.color().a, 0);
}

TEST_F(Tweens, ASequencePlacesTweensAndCallbacksOnOneTimeline) {
  std::vector<std::string> log;
  float x = 0, y = 0, z = 0;
  auto tx = tweens.To<float>([&] { return x; }, [&](float v) { x = v; }, 1, 1);
  auto ty = tweens.To<float>([&] { return y; }, [&](float v) { y = v; }, 1, 1);
  auto tz = tweens.To<float>([&] { return z; }, [&](float v) { z = v; }, 1, 0.5f);
  for (auto* t : {tx.get(), ty.get(), tz.get()}) t->SetEase(Ease::Linear);
  tx->OnComplete([&] { log.push_back("x done"); });
  auto seq = tweens.NewSequence();
  // Append places an item at the current end, Join starts it together with the tween appended
  // last, and InsertCallback takes a time counted from the sequence's start. The length is 1 + 0.5
  // + 1 = 2.5; tz ends at 2 and adds nothing.
  seq->Append(tx)  // 0 .. 1
      .AppendCallback([&] { log.push_back("after x"); })
      .AppendInterval(0.5f)  // 1 .. 1.5
      .Append(ty)            // 1.5 .. 2.5
      .Join(tz)              // 1.5 .. 2
      .InsertCallback(0.25f, [&] { log.push_back("quarter"); });
  seq->OnComplete([&] { log.push_back("sequence done"); });
  EXPECT_FLOAT_EQ(seq->Duration(), 2.5f);
  EXPECT_EQ(tweens.ActiveCount(), 1u);  // the children left the manager's list
  EXPECT_TRUE(ty->IsInSequence());

  tweens.Update(0.5, 0.5);
  EXPECT_NEAR(x, 0.5f, 1e-5);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"quarter"}));
  y = 0.4f;                   // before ty is reached: it starts from here
  // The jump from 0.5 to 1.25 passes the end of tx and the callback placed there. Both fall at 1
  // second, and the tween's own completion comes first.
  tweens.Update(0.75, 0.75);  // 1.25
  EXPECT_EQ(x, 1);
  EXPECT_EQ(log, (std::vector<std::string>{"quarter", "x done", "after x"}));
  EXPECT_NEAR(y, 0.4f, 1e-6);
  tweens.Update(0.5, 0.5);  // 1.75
  // At 1.75 ty is a quarter through its second, from 0.4 towards 1, which is 0.55; tz takes half a
  // second and is halfway.
  EXPECT_NEAR(y, 0.4f + 0.6f * 0.25f, 1e-5);
  EXPECT_NEAR(z, 0.5f, 1e-5);
  // The total is now 2.75, past the end, so both tweens land exactly on 1 and the sequence reports
  // its completion last.
  tweens.Update(1, 1);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(z, 1);
  EXPECT_EQ(log.back(), "sequence done");
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

// Each refusal is an std::invalid_argument thrown by the call itself. Sequences that refused a
// tween stay usable, as the nesting near the end shows.
TEST_F(Tweens, TweensThatCannotJoinASequenceAreRefused) {
  auto seq = tweens.NewSequence();
  auto t = to(1, 1);
  seq->Append(t);
  auto other = tweens.NewSequence();
  EXPECT_THROW(other->Append(t), std::invalid_argument);  // in a sequence already
  EXPECT_THROW(seq->Append(seq), std::invalid_argument);
  auto killed = to(1, 1);
  killed->Kill();
  EXPECT_THROW(seq->Join(killed), std::invalid_argument);
  EXPECT_THROW(other->Append(nullptr), std::invalid_argument);
  seq->Append(other);                                       // a sequence inside a sequence is fine
  EXPECT_THROW(other->Append(seq), std::invalid_argument);  // but not inside its own child
}

}  // namespace

namespace {

// A script callback run at frame start (a web answer, say) may make the first tween of the run,
// which adds the tweens' own frame-start hook while the hooks are being called.
TEST(TweenManager, TheFirstTweenMayBeMadeInsideAFrameStartHook) {
  // A runtime of its own is needed: the Tweens fixture fetches the manager while it is built, so
  // there the hook could not be the first to ask for it.
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  float value = 0;
  std::shared_ptr<engine::TweenerOf<float>> tween;
  rt.add_frame_start([&] {
    // The hook runs every frame but makes just one tween.
    if (tween) return;
    tween = engine::TweenManager::of(rt).To<float>([&] { return value; }, [&](float v) { value = v; }, 1, 0.2f);
  });
  // Ten frames are a third of a second, which leaves room for the 0.2-second tween even if it
  // moves only from the frame after the one that made it.
  for (int i = 0; i < 10; ++i) rt.step(1.0 / 30);
  ASSERT_NE(tween, nullptr);
  EXPECT_EQ(value, 1);
  EXPECT_FALSE(tween->IsActive());
}

}  // namespace
