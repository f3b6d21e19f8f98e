// Per-frame helpers: the once-per-frame guard, get-or-add of components, the frame-rate counter.
#include <gtest/gtest.h>

#include "engine/object/runtime.h"
#include "shell/config/global_define.h"
#include "util/capability.h"
#include "util/component_ex.h"
#include "util/do_once_per_frame.h"

namespace {

TEST(DoOncePerFrame, OnlyOncePerEngineFrame) {
  engine::ManualClock clock;
  engine::Runtime rt(clock);
  DoOncePerFrame guard;
  EXPECT_TRUE(guard.CanDo());  // before the first frame, nothing was done
  rt.step(0.1);
  EXPECT_TRUE(guard.CanDo());
  guard.MarkAsDid();
  EXPECT_FALSE(guard.CanDo());
  rt.step(0.1);
  EXPECT_TRUE(guard.CanDo());
  guard.MarkAsDid();
  rt.step(0);  // a frame with no time passing is still a new frame
  EXPECT_TRUE(guard.CanDo());
}

struct Marker : engine::Behaviour {
  int tag = 0;
};

TEST(ComponentEx, AddMissingComponentGetsOrAdds) {
  engine::ManualClock clock;
  engine::Runtime rt(clock);
  engine::GameObject& go = rt.CreateGameObject("o");
  EXPECT_EQ(ComponentEx::AddMissingComponent<Marker>(nullptr), nullptr);
  Marker* added = ComponentEx::AddMissingComponent<Marker>(&go.transform());
  ASSERT_NE(added, nullptr);
  added->tag = 5;
  EXPECT_EQ(ComponentEx::AddMissingComponent<Marker>(&go.transform()), added);
  EXPECT_EQ(go.components().size(), 2u);  // the transform and one marker
}

TEST(Capability, MeasuresTheFrameRateEachIntervalAndLabelsIt) {
  engine::ManualClock clock;
  engine::Runtime rt(clock);
  auto& cap = rt.CreateGameObject("fps").AddComponent<Capability>();
  constexpr double kDt = 0.125;  // 8 frames a second, exact in binary
  rt.step(kDt);
  EXPECT_FALSE(cap.fontStyle.background);
  EXPECT_EQ(cap.fontStyle.textColor, (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(cap.fontStyle.fontSize, 40);
  EXPECT_EQ(cap.labelText(), "FPS:0.00");
  // Exactly one second since Start is not yet "more than" the interval.
  for (int i = 0; i < 8; ++i) rt.step(kDt);
  EXPECT_EQ(cap.m_Fps, 0);
  // The first measurement also counts the frame Start ran in: 10 frames in 9/8 s.
  rt.step(kDt);
  EXPECT_FLOAT_EQ(cap.m_Fps, 10 / 1.125f);
  // From then on the measurement counts whole intervals: 9 frames in 9/8 s.
  for (int i = 0; i < 9; ++i) rt.step(kDt);
  EXPECT_FLOAT_EQ(cap.m_Fps, 8);
  EXPECT_EQ(cap.labelText(), "FPS:8.00");
  EXPECT_EQ(Capability::kLabelRect, (engine::Rect{5, 5, 100, 200}));
}

TEST(GlobalDefine, Constants) {
  EXPECT_EQ(GlobalDefine::LS_ASSET_COPIED, "LS_ASSETCOPIED");
  EXPECT_EQ(GlobalDefine::STR_TAB, u'\t');
  EXPECT_EQ(GlobalDefine::STR_LINEND, "\r\n");
  EXPECT_EQ(GlobalDefine::Special_Far_Pos, (engine::Vector3{100000, 100000, 100000}));
}

}  // namespace
