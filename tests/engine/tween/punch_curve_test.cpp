// The punch curve: strokes out and back that shrink to rest, the elasticity scaling the strokes
// past the start, and the punch-scale shortcut ending exactly on the scale it started from.
#include "engine/tween/punch_curve.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/object/runtime.h"
#include "engine/tween/tween_shortcuts.h"

namespace {

using engine::MakePunchShape;
using engine::PunchOffset;

struct Extremes {
  float max = 0, min = 0;
  int crossings = 0;  // sign changes of the offset
};

Extremes sample(const engine::PunchShape& s) {
  Extremes e;
  float last = 0;
  for (int i = 1; i < 4000; ++i) {
    const float v = PunchOffset(s, static_cast<float>(i) / 4000);
    e.max = std::max(e.max, v);
    e.min = std::min(e.min, v);
    if ((v > 1e-6f && last < -1e-6f) || (v < -1e-6f && last > 1e-6f)) ++e.crossings;
    if (std::abs(v) > 1e-6f) last = v;
  }
  return e;
}

TEST(PunchCurve, StrokesShrinkToRestAndElasticityScalesTheOnesBack) {
  struct Case {
    int vibrato;
    float elasticity, duration;
    int swings;
    float min;  // the deepest stroke back: -elasticity x (swings - 2) / (swings - 1)
  };
  const Case cases[] = {
      {10, 1, 0.2f, 2, 0},           // out and straight back: nothing past the start
      {10, 1, 0.5f, 5, -0.75f},      // 5 strokes: +1, -0.75, +0.5, -0.25, back to 0
      {10, 0.5f, 0.5f, 5, -0.375f},  // half as far past the start
      {10, 0, 1, 10, 0},             // no elasticity: never past the start
      {1, 1, 0.3f, 2, 0},            // fewer than two strokes still makes two
      {10, 7, 0.5f, 5, -0.75f},      // elasticity clamped to 1
  };
  for (const auto& c : cases) {
    const auto shape = MakePunchShape(c.vibrato, c.elasticity, c.duration);
    EXPECT_EQ(shape.swings, c.swings) << c.vibrato << " " << c.duration;
    EXPECT_EQ(PunchOffset(shape, 0), 0);
    EXPECT_EQ(PunchOffset(shape, 1), 0);
    EXPECT_FLOAT_EQ(PunchOffset(shape, 1.0f / static_cast<float>(shape.swings)), 1);  // end of the first stroke
    const Extremes e = sample(shape);
    EXPECT_NEAR(e.max, 1, 1e-4);
    EXPECT_NEAR(e.min, c.min, 1e-4) << c.elasticity;
    if (c.min < 0) {
      EXPECT_EQ(e.crossings, shape.swings - 2);
    }
  }
}

TEST(PunchCurve, ThePunchScaleEndsOnTheScaleItStartedFrom) {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  auto& go = rt.CreateGameObject("Button");
  go.transform().localScale = {1.5f, 1.5f, 1};
  auto t = engine::DOPunchScale(go.transform(), {0.2f, 0.2f, 0}, 0.5f, 10, 1);
  t->SetEase(engine::Ease::Linear);
  float largest = 0;
  for (int i = 0; i < 20; ++i) {
    rt.step(1.0 / 30);
    largest = std::max(largest, go.transform().localScale.x);
  }
  EXPECT_GT(largest, 1.6f);
  EXPECT_LE(largest, 1.7f + 1e-5f);
  EXPECT_EQ(go.transform().localScale.x, 1.5f);
  EXPECT_EQ(go.transform().localScale.z, 1);
  EXPECT_FALSE(t->IsActive());
}

}  // namespace
