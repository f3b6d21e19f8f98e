// The motion controller on a glyph grid, stepped frame by frame at 30 frames a second: delays,
// looping and holding, one-frame clips, frame events, the hit shake and blink, the fake attack,
// listener identity and order, clipping at the grid's edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ascii/ascii_grid.h"
#include "ascii/ascii_motion_controller.h"
#include "engine/base/logger.h"
#include "engine/object/clock.h"
#include "engine/object/runtime.h"
#include "support/motion_fixtures.h"

using namespace kel::test;

namespace {

// Fixture that drives one controller by hand against a bare 8 x 4 glyph grid, without a label or
// scene object. Time moves only through rt.step and Update takes no time argument, so a test
// chooses between timed behaviour (Frame) and behaviour counted in updates (c.Update alone). Tests
// that loop over several cases assign a fresh controller to c, which drops the listeners and clip
// of the previous case.
class MotionController : public ::testing::Test {
 protected:
  static constexpr int32_t kColumns = 8;
  static constexpr int32_t kRows = 4;

  void SetUp() override {
    ASSERT_TRUE(grid.SetTemplate(GridTemplate(kColumns, kRows), kColumns, kRows));
    // One engine frame passes before the test body runs, so clips start on a runtime that has
    // already been stepped.
    rt.step(1.0 / 30);
  }

  // The controller's part of one engine frame: update, then the grid redrawn from the template.
  void Draw() {
    // Update comes first because it settles the frame on show and the position that Renderer then
    // draws. Resetting the grid in between wipes the last picture; without it a moved glyph would
    // leave its old copy behind and the blink could not be seen.
    c.Update();
    grid.ResetFromTemplate();
    c.Renderer(grid, grid.columns(), grid.rows());
  }
  void Frame() {
    // The clock moves before the update, so the controller sees the new time within the same
    // frame.
    rt.step(1.0 / 30);
    Draw();
  }
  char16_t GlyphAt(int x, int y) const {
    // A cell is 16 units with its glyph in the last one, and a row is kColumns + 1 blocks long
    // because of its row-end block. For (1, 1) that gives 16 * (1 + 9) + 15 = 175.
    return static_cast<char16_t>(grid.renderChars()[16 * (x + y * (kColumns + 1)) + 15]);
  }
  std::string ColorAt(int x, int y) const {
    // Units 8 to 13 of a cell are the six hex digits, after the eight units of "<color=#".
    std::string s;
    for (int k = 8; k < 14; ++k) s += static_cast<char>(grid.renderChars()[16 * (x + y * (kColumns + 1)) + k]);
    return s;
  }
  bool GridIsTemplate() const {
    return std::equal(grid.renderChars().begin(), grid.renderChars().end(), grid.clearChars().begin());
  }

  // Declared before rt, which is constructed from it.
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  kel::ascii::ASCIIGrid grid;
  ASCIIMotionController c;
  int ends = 0;
  // A member rather than a temporary, so that a test can add the same listener identity again
  // after replacing c. It counts into ends, which a test running several cases has to set back to
  // 0.
  ASCIIMotionController::MotionEndListener count_ends =
      ASCIIMotionController::MotionEndListener::Unique([this] { ++ends; });
};

}  // namespace

// A step is about 33 ms, so three come to roughly the 100 ms delay and the change falls on the
// fourth. The update at engine frame 4 still shows glyph 0 and moves on afterwards, so glyph 1
// first appears at frame 5. The last glyph shows from frame 9 and its delay runs out at 12, where
// the end is reported. A looping clip then starts over at 13; one that does not loop holds its
// last frame and reports the end again after each further delay, at 16, 20 and 24.
TEST_F(MotionController, ThreeFramesOf100msAt30FramesASecond) {
  struct Case {
    bool loop;
    const char* shown;        // the glyph on show in engine frames 0..24 (0: the frame the clip starts)
    std::vector<int> end_at;  // engine frames in which the clip-end listeners run
  } const cases[] = {
      {false, "0000011112222222222222222", {12, 16, 20, 24}},
      {true, "0000011112222000011112222", {12, 24}},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.loop ? "looping" : "not looping");
    c = ASCIIMotionController();
    ends = 0;
    c.Init("numbers", MakeMotion({NumberedClip("Idle", 3, 100)}));
    c.SetLoop(k.loop);
    c.AddMotionEndListener(count_ends);
    c.PlayWithIndex(0);
    std::string shown;
    std::vector<int> end_at;
    for (int frame = 0; frame <= 24; ++frame) {
      const int before = ends;
      // Frame 0 is drawn without a step, so the clip is seen at the very time it was started. This
      // is why the first glyph shows five times and the later ones four.
      if (frame == 0)
        Draw();
      else
        Frame();
      shown += static_cast<char>(GlyphAt(0, 0));
      if (ends != before) end_at.push_back(frame);
    }
    EXPECT_EQ(shown, k.shown);
    EXPECT_EQ(end_at, k.end_at);
  }
}

// With a single frame, looping makes no difference: the frame stays on show, and its event and
// then the clip's end are reported each time the delay runs out. The delay counts from
// PlayWithIndex, not from the first update, so the first report comes at engine frame 4 and not 5.
TEST_F(MotionController, AOneFrameClipReportsItsEventAndEndOncePerDelayLoopingOrNot) {
  for (bool loop : {false, true}) {
    c = ASCIIMotionController();
    FrameSpec f;
    f.event = R"({"action": 0})";
    f.elements = std::vector<ElementSpec>{{0, 0, 'x'}};
    c.Init("one", MakeMotion({{"Idle", {f}, std::nullopt}}));
    c.SetLoop(loop);
    // Both listeners write to one list, so the comparison below checks the order of event before
    // end as well as the counts.
    std::vector<std::string> calls;
    c.AddEventListener(ASCIIMotionController::EventListener::Unique([&](E_EventType type, int32_t value) {
      calls.push_back("event " + std::to_string(static_cast<int>(type)) + "/" + std::to_string(value));
    }));
    c.AddMotionEndListener(ASCIIMotionController::MotionEndListener::Unique([&] { calls.push_back("end"); }));
    c.PlayWithIndex(0);
    std::vector<int> at;
    for (int frame = 1; frame <= 12; ++frame) {
      const size_t before = calls.size();
      Frame();
      EXPECT_EQ(GlyphAt(0, 0), u'x');
      if (calls.size() != before) at.push_back(frame);
    }
    EXPECT_EQ(at, (std::vector<int>{4, 8, 12})) << loop;
    EXPECT_EQ(calls, (std::vector<std::string>{"event 0/0", "end", "event 0/0", "end", "event 0/0", "end"}));
  }
}

// The two orders come from the number of frames in the clip: several frames walk the listener list
// from its end, a single frame walks it from its start. Code that relies on the order of its
// listeners therefore depends on the clip's length.
TEST_F(MotionController, EventListenersRunNewestFirstForSeveralFramesOldestFirstForOne) {
  FrameSpec f;
  f.delay = 0;
  f.event = R"({"action": 0})";
  for (int frames : {2, 1}) {
    c = ASCIIMotionController();
    c.Init("m", MakeMotion({{"Idle", std::vector<FrameSpec>(frames, f), std::nullopt}}));
    std::string order;
    c.AddEventListener(ASCIIMotionController::EventListener::Unique([&](E_EventType, int32_t) { order += "A"; }));
    c.AddEventListener(ASCIIMotionController::EventListener::Unique([&](E_EventType, int32_t) { order += "B"; }));
    c.PlayWithIndex(0);
    // With a delay of 0 a single update is enough to fire the frame's event, exactly once for each
    // listener.
    Frame();
    EXPECT_EQ(order, frames == 2 ? "BA" : "AB") << frames << " frames";
  }
}

TEST_F(MotionController, AnUnusableFrameEventIsLoggedOncePerFrameAndTheClipGoesOn) {
  // The texts cover a parse failure, a value that is no object, a missing key, and actions that
  // are a string, a fraction, null, or 2147483648, one more than an int32_t can hold.
  const char* const texts[] = {"not json",           "[1]",
                               R"({"kind": 0})",     R"({"action": "0"})",
                               R"({"action": 1.5})", R"({"action": 2147483648})",
                               R"({"action": null})"};
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    engine::LogCapture log;
    c = ASCIIMotionController();
    ClipSpec clip = NumberedClip("Idle", 2, 0);
    clip.frames[0].event = text;
    c.Init("m", MakeMotion({clip}));
    c.SetLoop(true);
    int events = 0;
    c.AddEventListener(ASCIIMotionController::EventListener::Unique([&](E_EventType, int32_t) { ++events; }));
    c.PlayWithIndex(0);
    std::string shown;
    for (int frame = 0; frame < 6; ++frame) {
      Frame();
      shown += static_cast<char>(GlyphAt(0, 0));
    }
    EXPECT_EQ(shown, "010101");  // advances as if the frame had no event
    EXPECT_EQ(events, 0);
    // Six updates of a two-frame loop pass the bad frame three times, yet the message appears
    // once: the warning belongs to the clip's frame, not to each showing of it.
    EXPECT_EQ(log.count("a frame event that is not a JSON object"), 1);
  }
}

TEST_F(MotionController, FramesWithoutEventsOrElementsAndClipsWithoutFrames) {
  ClipSpec clip = NumberedClip("Idle", 3, 0);
  clip.frames[0].event = "";               // empty: no event
  clip.frames[1].elements = std::nullopt;  // no Elements: draws nothing
  c.Init("m", MakeMotion({clip, {"Empty", {}, std::nullopt}}));
  int events = 0;
  c.AddEventListener(ASCIIMotionController::EventListener::Unique([&](E_EventType, int32_t) { ++events; }));
  c.PlayWithIndex(0);
  std::string shown;
  for (int frame = 0; frame < 3; ++frame) {
    Frame();
    shown += static_cast<char>(GlyphAt(0, 0));
  }
  EXPECT_EQ(shown, "0.2");
  EXPECT_EQ(events, 0);
  // A clip without frames leaves the frame on show as it was.
  c.PlayWithName("Empty");
  Frame();
  EXPECT_EQ(GlyphAt(0, 0), u'2');
}

TEST_F(MotionController, PlayByIndexAndName) {
  // The clips have 1, 2 and 3 frames, so the frame count tells which one is playing even though
  // two share a name.
  c.Init("m", MakeMotion({NumberedClip("Idle", 1), NumberedClip("Atk", 2), NumberedClip("Atk", 3)}));
  c.PlayWithIndex(1);
  EXPECT_EQ(c.currentClip()->frames()->size(), 2u);
  // One below the first index, one past the last and far outside: each leaves the current clip
  // playing.
  for (int bad : {-1, 3, 1000}) {
    c.PlayWithIndex(bad);
    EXPECT_EQ(c.currentClip()->frames()->size(), 2u) << bad;
  }
  c.PlayWithName("Idle");
  EXPECT_EQ(c.currentClip()->name()->str(), "Idle");
  c.PlayWithName("Atk");  // the first of that name
  EXPECT_EQ(c.currentClip()->frames()->size(), 2u);
  c.PlayWithName("idle");  // names compare exactly
  EXPECT_EQ(c.currentClip()->frames()->size(), 2u);
  EXPECT_FALSE(c.fakeAttacking());
}

// An exact "Atk" on a motion lacking that clip starts a bob in place of a clip. From row 2 the
// updates give 3, 1, 3 and back to 2; the fifth leaves the row alone and reports the end. No clock
// step happens here, so the bob is counted in updates and not in time.
TEST_F(MotionController, AtkWithoutAnAtkClipBobsAndReportsItsEndOnTheFifthUpdate) {
  c.Init("m", MakeMotion({NumberedClip("Idle", 1, 100000)}));
  c.SetPosition(3, 2);
  c.AddMotionEndListener(count_ends);
  c.PlayWithName("atk");  // another letter case: nothing
  EXPECT_FALSE(c.fakeAttacking());
  c.PlayWithName("Atk");
  std::vector<int> ys, ends_seen;
  for (int i = 0; i < 6; ++i) {
    c.Update();
    ys.push_back(c.GetY());
    ends_seen.push_back(ends);
  }
  EXPECT_EQ(ys, (std::vector<int>{3, 1, 3, 2, 2, 2}));
  EXPECT_EQ(ends_seen, (std::vector<int>{0, 0, 0, 0, 1, 1}));
  EXPECT_FALSE(c.fakeAttacking());
  EXPECT_FALSE(c.currentClip()) << "the clip was never chosen";
}

TEST_F(MotionController, AtkPlaysARealAtkClipAndNothingOnAFailedMotion) {
  c.Init("m", MakeMotion({NumberedClip("Idle", 1), NumberedClip("Atk", 2)}));
  c.PlayWithName("Atk");
  EXPECT_FALSE(c.fakeAttacking());
  EXPECT_EQ(c.currentClip()->name()->str(), "Atk");

  // A controller given an empty motion must accept play, update and draw calls without effect. In
  // particular "Atk" does not fall back to the bob here, so no end would be reported for it.
  ASCIIMotionController failed;
  failed.Init("missing", MotionProRef());
  failed.PlayWithName("Atk");
  failed.PlayWithIndex(0);
  failed.Update();
  EXPECT_FALSE(failed.fakeAttacking());
  EXPECT_FALSE(failed.currentClip());
  grid.ResetFromTemplate();
  failed.Renderer(grid, kColumns, kRows);
  EXPECT_TRUE(GridIsTemplate());
}

// The shake moves the anchor from column 4 to 6, 2, 6 and back to 4, one move per update, while
// the glyph is hidden on the second and fourth. The fifth update leaves both the position and the
// picture at rest.
TEST_F(MotionController, AHitShakesBackToTheStartAndBlinks) {
  c.Init("m", MakeMotion({NumberedClip("Idle", 1, 100000)}));
  c.SetPosition(4, 1);
  c.PlayWithIndex(0);
  Draw();
  c.Hited();
  std::vector<int> xs;
  std::string shown;
  for (int i = 0; i < 6; ++i) {
    Frame();
    xs.push_back(c.GetX());
    bool seen = false;
    // The whole row is searched because the shake moves the glyph between columns.
    for (int x = 0; x < kColumns; ++x) seen = seen || GlyphAt(x, 1) == u'0';
    shown += seen ? 'S' : '-';
  }
  EXPECT_EQ(xs, (std::vector<int>{6, 2, 6, 4, 4, 4}));
  EXPECT_EQ(shown, "S-S-SS");
  EXPECT_FALSE(c.hitting());
}

// A second hit does not restore the column first. It starts from column 2, where the first shake
// had got to, and goes 4, 0, 4, 2, so the controller stays two cells left of column 4.
TEST_F(MotionController, AHitRestartedAfterItsSecondStepEndsTwoCellsLeft) {
  c.Init("m", MakeMotion({NumberedClip("Idle", 1, 100000)}));
  c.SetPosition(4, 1);
  c.PlayWithIndex(0);
  c.Hited();
  c.Update();
  c.Update();
  EXPECT_EQ(c.GetX(), 2);
  c.Hited();
  for (int i = 0; i < 5; ++i) c.Update();
  EXPECT_EQ(c.GetX(), 2);
  EXPECT_FALSE(c.hitting());
}

// An element lands on position minus pivot plus its own offset. With pivot (1, 1) and position (1,
// 1), 'a' at (0, 0) goes to cell (0, 0) and 'c' at (2, 2) to cell (2, 2).
TEST_F(MotionController, DrawsAroundItsAnchorAndClipsAtTheGridEdges) {
  FrameSpec f;
  f.pivotX = 1;
  f.pivotY = 1;
  f.elements = std::vector<ElementSpec>{
      {0, 0, 'a', ColorUnits("111111")}, {1, 1, 'b', ColorUnits("222222")}, {2, 2, 'c', ColorUnits("333333")}};
  c.Init("m", MakeMotion({{"Idle", {f}, std::nullopt}}));
  c.PlayWithIndex(0);
  c.SetPosition(1, 1);
  Frame();
  EXPECT_EQ(GlyphAt(0, 0), u'a');
  EXPECT_EQ(GlyphAt(1, 1), u'b');
  EXPECT_EQ(ColorAt(1, 1), "222222");
  EXPECT_EQ(GlyphAt(2, 2), u'c');
  // Past each edge: only the cells inside are written, and nothing outside the template moves.
  struct Case {
    int x, y;
    std::vector<std::pair<int, int>> drawn;
  } const cases[] = {
      {0, 0, {{0, 0}, {1, 1}}},  // 'a' above and left of the grid
      {kColumns - 1, kRows - 1, {{kColumns - 2, kRows - 2}, {kColumns - 1, kRows - 1}}},
      {kColumns, 1, {{kColumns - 1, 0}}},  // only 'a' inside
      {-1, -1, {{0, 0}}},                  // only 'c' inside
  };
  for (const auto& k : cases) {
    c.SetPosition(k.x, k.y);
    Frame();
    int written = 0;
    for (int y = 0; y < kRows; ++y)
      for (int x = 0; x < kColumns; ++x) written += GlyphAt(x, y) != u'.';
    // The count together with the listed cells proves that nothing else was drawn. At x = 8, for
    // instance, 'b' falls on column 8, which is the row-end block, and must be dropped rather than
    // written there.
    EXPECT_EQ(written, static_cast<int>(k.drawn.size())) << k.x << "," << k.y;
    for (auto [x, y] : k.drawn) EXPECT_NE(GlyphAt(x, y), u'.') << x << "," << y;
    // Row-end blocks are never written.
    for (int y = 0; y < kRows; ++y) {
      for (int u = 0; u < 16; ++u) {
        const size_t at = 16 * (kColumns + y * (kColumns + 1)) + u;
        EXPECT_EQ(grid.renderChars()[at], grid.clearChars()[at]);
      }
    }
  }
}

TEST_F(MotionController, GlyphsAndColoursAsDrawn) {
  FrameSpec f;
  f.elements = std::vector<ElementSpec>{
      {0, 0, 9619, ColorUnits("ABCDEF")},  // dark shade: a blank in the element's colour
      {1, 0, 'F', ColorUnits("111111")},   // first element naming a cell wins
      {1, 0, 'L', ColorUnits("999999")},
      {2, 0, 'k', ColorUnits("12")},         // too few colour entries: the cell keeps its colour
      {3, 0, 'n', std::nullopt},             // no colour vector
      {4, 0, 'q', ColorUnits("12>456")},     // not hex digits: would break the tag
      {5, 0, '\n', ColorUnits("FFFFFF")},    // a line break would break the grid: a blank
      {6, 0, 0x4E00, ColorUnits("00ff00")},  // any BMP glyph, lower-case digits kept
  };
  c.Init("m", MakeMotion({{"Idle", {f}, std::nullopt}}));
  c.PlayWithIndex(0);
  Frame();
  EXPECT_EQ(GlyphAt(0, 0), u' ');
  EXPECT_EQ(ColorAt(0, 0), "ABCDEF");
  EXPECT_EQ(GlyphAt(1, 0), u'F');
  EXPECT_EQ(ColorAt(1, 0), "111111");
  // The template's colour is 000000, so these cells show that a short, absent or malformed colour
  // leaves the digits alone while the glyph is still written.
  for (int x : {2, 3, 4}) EXPECT_EQ(ColorAt(x, 0), "000000") << x;
  EXPECT_EQ(GlyphAt(2, 0), u'k');
  EXPECT_EQ(GlyphAt(3, 0), u'n');
  EXPECT_EQ(GlyphAt(4, 0), u'q');
  EXPECT_EQ(GlyphAt(5, 0), u' ');
  EXPECT_EQ(GlyphAt(6, 0), u'\u4E00');
  EXPECT_EQ(ColorAt(6, 0), "00ff00");
}

// A bound listener is identified by its object and method together, so r1 with OnEnd, r2 with
// OnEnd and r1 with OnOther are three entries. Each call of Unique makes a new identity, even for
// the same lambda text, and only a kept handle can be matched again.
TEST_F(MotionController, ListenersAreKeptOnceByIdentity) {
  struct Receiver {
    int calls = 0;
    void OnEnd() { ++calls; }
    void OnOther() {}
  } r1, r2;
  using L = ASCIIMotionController::MotionEndListener;
  c.AddMotionEndListener(L::Bind(&r1, &Receiver::OnEnd));
  c.AddMotionEndListener(L::Bind(&r1, &Receiver::OnEnd));  // a new handle, the same listener
  c.AddMotionEndListener(L::Bind(&r2, &Receiver::OnEnd));
  c.AddMotionEndListener(L::Bind(&r1, &Receiver::OnOther));
  EXPECT_EQ(c.motionEndListenerCount(), 3u);
  c.RemoveMotionEndListener(L::Bind(&r1, &Receiver::OnEnd));
  EXPECT_EQ(c.motionEndListenerCount(), 2u);
  c.RemoveMotionEndListener(L::Bind(&r1, &Receiver::OnEnd));  // not held any more: nothing
  c.RemoveMotionEndListener(L::Unique([] {}));
  EXPECT_EQ(c.motionEndListenerCount(), 2u);
  const L lambda = L::Unique([] {});
  c.AddMotionEndListener(lambda);
  c.AddMotionEndListener(lambda);
  EXPECT_EQ(c.motionEndListenerCount(), 3u);
  c.RemoveAllListeners();
  EXPECT_EQ(c.motionEndListenerCount(), 0u);
}

TEST_F(MotionController, AListenerMayRemoveItselfAndOthersWhileNotified) {
  c.Init("m", MakeMotion({NumberedClip("Idle", 2, 0)}));
  c.SetLoop(true);
  using L = ASCIIMotionController::MotionEndListener;
  std::string calls;
  // Declared ahead of the assignments because the third lambda captures self and b by reference
  // and uses them when it runs.
  L a, b, self;
  a = L::Unique([&] { calls += "a"; });
  b = L::Unique([&] { calls += "b"; });
  // Added last, so called first: removes itself and the listener called next.
  self = L::Unique([&] {
    calls += "s";
    c.RemoveMotionEndListener(self);
    c.RemoveMotionEndListener(b);
  });
  c.AddMotionEndListener(a);
  c.AddMotionEndListener(b);
  c.AddMotionEndListener(self);
  c.PlayWithIndex(0);
  // Two updates finish the two-frame clip and fire its first end; the third only shows frame 0 of
  // the next lap.
  for (int i = 0; i < 3; ++i) Frame();
  // First end: s (removes itself and b), then index 1 is past the shortened list, then a.
  EXPECT_EQ(calls.substr(0, 2), "sa");
  EXPECT_EQ(c.motionEndListenerCount(), 1u);
}

// The listener changes clips in the middle of the controller's own update. Whatever that update
// does to the frame index afterwards must not touch the new clip, or Idle would begin part way
// through.
TEST_F(MotionController, AClipPlayedByAnEndListenerStartsAtItsFirstFrame) {
  c.Init("m", MakeMotion({NumberedClip("Atk", 2, 0), NumberedClip("Idle", 3, 0)}));
  c.AddMotionEndListener(ASCIIMotionController::MotionEndListener::Unique([&] { c.PlayWithName("Idle"); }));
  c.PlayWithName("Atk");
  std::string shown;
  for (int i = 0; i < 5; ++i) {
    Frame();
    shown += static_cast<char>(GlyphAt(0, 0));
  }
  EXPECT_EQ(shown, "01012");  // Atk 0, 1, then Idle from 0 (not from Atk's last index)
  EXPECT_EQ(c.currentClip()->name()->str(), "Idle");
}

// The fifth update reports the end, and the listener starts the bob again from inside that call.
// The new run must survive the rest of the update; its first move comes on the sixth, giving the
// same five rows once more.
TEST_F(MotionController, AFakeAttackStartedByItsEndListenerRunsAgainInFull) {
  c.Init("m", MakeMotion({NumberedClip("Idle", 1, 100000)}));
  int runs = 0;
  c.AddMotionEndListener(ASCIIMotionController::MotionEndListener::Unique([&] {
    if (++runs == 1) c.PlayWithName("Atk");
  }));
  c.PlayWithName("Atk");
  std::vector<int> ys;
  for (int i = 0; i < 10; ++i) {
    c.Update();
    ys.push_back(c.GetY());
  }
  EXPECT_EQ(ys, (std::vector<int>{1, -1, 1, 0, 0, 1, -1, 1, 0, 0}));
  EXPECT_EQ(runs, 2);
  EXPECT_FALSE(c.fakeAttacking());
}

// Init replaces the motion and name and empties the listener list, but leaves the playing clip and
// the loop flag, so a caller has to play a clip of the new motion itself. Dispose lets go of
// motion, clip and frame, while position and name remain.
TEST_F(MotionController, InitAndDisposeKeepWhatTheySayTheyKeep) {
  c.Init("a", MakeMotion({NumberedClip("Idle", 2)}));
  c.SetPosition(2, 3);
  c.SetLoop(true);
  c.AddMotionEndListener(count_ends);
  c.PlayWithIndex(0);
  Frame();
  c.Init("b", MakeMotion({NumberedClip("Other", 1)}));
  EXPECT_EQ(c.resName(), "b");
  EXPECT_EQ(c.motionEndListenerCount(), 0u);
  EXPECT_EQ(c.currentClip()->name()->str(), "Idle") << "the clip of the old motion plays on";
  EXPECT_TRUE(c.Loop());
  c.Dispose();
  EXPECT_FALSE(c.motion());
  EXPECT_FALSE(c.currentClip());
  EXPECT_FALSE(c.currentFrame());
  EXPECT_EQ(c.GetX(), 2);
  EXPECT_EQ(c.GetY(), 3);
  EXPECT_EQ(c.resName(), "b");
  // After Dispose an update and a draw are still allowed and leave the bare template.
  Frame();
  EXPECT_TRUE(GridIsTemplate());
}

namespace {

// Frames are drawn from a decoded copy of each: a clip of more frames than are kept decoded shows
// each frame of every lap, and a motion given in place of another is drawn, not the one before.
TEST_F(MotionController, DrawsEveryFrameOfALongClipAndAMotionThatReplacesAnother) {
  c.Init("numbers", MakeMotion({NumberedClip("Idle", 12, 0)}));
  c.SetLoop(true);
  c.PlayWithIndex(0);
  std::u16string seen;
  // Thirty updates at delay 0 make two and a half laps of the twelve frames, so frames are
  // revisited after others have been shown in between.
  for (int i = 0; i < 30; ++i) {
    Frame();
    seen += GlyphAt(0, 0);
  }
  // Each lap shows every frame in order: each glyph is the one after the glyph before.
  for (size_t i = 1; i < seen.size(); ++i) {
    // Glyphs count on from '0' past '9', so they are compared as numbers: 11 is followed by (11 +
    // 1) % 12 = 0 at the start of a lap.
    EXPECT_EQ(seen[i] - u'0', (seen[i - 1] - u'0' + 1) % 12) << "frame " << i;
  }

  // This clip has the same name and index as the one before, so a decoded frame kept by clip and
  // frame number alone would show a glyph of the old motion instead of 'Z'.
  ClipSpec other = NumberedClip("Idle", 1, 0);
  other.frames[0].elements = std::vector<ElementSpec>{{0, 0, 'Z', ColorUnits("12ab3C")}};
  c.Init("other", MakeMotion({other}));
  c.PlayWithIndex(0);
  Frame();
  EXPECT_EQ(GlyphAt(0, 0), u'Z');
  EXPECT_EQ(ColorAt(0, 0), "12ab3C");
}

}  // namespace
