// Input scripts: the line format, its errors, and the events reaching the frames they name.
#include "frontend/input_script.h"

#include <gtest/gtest.h>

#include "engine/base/logger.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "frontend/headless_frontend.h"
#include "support/ui_builder.h"

namespace {

using kel::frontend::InputScript;
using K = kel::frontend::ScriptedEvent::Kind;

// Parses input scripts and plays them into a running engine. Lines starting with "frame" become
// events() sorted by frame, while "wait" and "after" lines become steps() that run one after
// another. A ScriptedFrontend takes the parsed script by move, wraps a headless screen and is set
// on the runtime; each rt.step() then delivers what is due in that frame. The tests look at keys
// and clicks right after the step, when frameCount still names the frame that received them.
TEST(InputScript, ReadsEveryKindOfLine) {
  std::string error;
  auto s = InputScript::parse(
      "# a comment\n"
      "\n"
      "frame 3 key F2\n"
      "frame 2 keydown Escape\r\n"
      "frame 4 keyup esc\n"
      "frame 5 click 10 4\n"
      "frame 5 click 1 2 right\n"
      "  frame 6 move 12 4  \n"
      "frame 7 down 0 0 middle\n"
      "frame 8 up 0 0\n"
      "frame 9 scroll 3 3 -1.5\n"
      "frame 10 text h\xC3\xA9 llo\n"
      "frame 11 quit\n",
      error);
  ASSERT_TRUE(s) << error;
  const auto& e = s->events();
  // Thirteen lines go in; the comment and the blank one make no event. The carriage return and the
  // spaces around a line are dropped as well.
  ASSERT_EQ(e.size(), 11u);
  EXPECT_EQ(e[0].kind, K::KeyDown);  // sorted by frame
  EXPECT_EQ(e[0].key, engine::KeyCode::Escape);
  EXPECT_EQ(e[1].key, engine::KeyCode::F2);
  // Two events share frame 5 and keep the order they were written in: the plain click is e[3], the
  // right click e[4].
  EXPECT_EQ(e[3].column, 10);
  EXPECT_EQ(e[3].row, 4);
  // Buttons are numbered left 0, right 1, middle 2.
  EXPECT_EQ(e[4].button, 1);
  EXPECT_EQ(e[6].button, 2);
  EXPECT_EQ(e[8].amount, -1.5f);
  // The text runs to the end of the line with its inner space kept, and the two UTF-8 bytes C3 A9
  // become one character.
  EXPECT_EQ(e[9].text, U"h\u00E9 llo");
  EXPECT_EQ(e[10].kind, K::Quit);
  EXPECT_EQ(s->last_frame(), 11);
}

struct BadLine {
  const char* line;
  const char* message;
};
// The lower limits differ: a frame number and a wait's limit start at 1, but "after" accepts 0,
// meaning the same frame in which the step before it was met.
const BadLine kBad[] = {
    {"click 1 2", "expected frame N WHAT, after N WHAT or wait \"TEXT\""},
    {"wait", "wait needs a quoted log text"},
    {"wait Online", "wait needs a quoted log text"},
    {"wait \"\"", "wait needs a quoted log text"},
    {"wait \"open", "wait needs a quoted log text"},
    {"wait \"x\" 0", "a wait's limit is a whole number of frames from 1"},
    {"wait \"x\" 5 more", "unexpected 'more'"},
    {"after -1 quit", "after needs a whole number of frames from 0"},
    {"after 2 fly", "unknown event 'fly'"},
    {"frame 0 quit", "the frame must be a whole number from 1"},
    {"frame x quit", "the frame must be a whole number from 1"},
    {"frame 1 key NoSuchKey", "unknown key 'NoSuchKey'"},
    {"frame 1 click 1", "click needs a column and a row"},
    {"frame 1 click -1 2", "click needs a column and a row"},
    {"frame 1 click 1 2 thumb", "the button is left, right or middle"},
    {"frame 1 scroll 1 2", "scroll needs an amount"},
    {"frame 1 text", "text needs something to type"},
    {"frame 1 quit now", "unexpected 'now'"},
    {"frame 1 fly", "unknown event 'fly'"},
};

TEST(InputScript, BadLinesAreNamedByNumber) {
  for (const auto& b : kBad) {
    std::string error;
    EXPECT_FALSE(InputScript::parse(std::string("frame 1 quit\n") + b.line + "\n", error)) << b.line;
    // rfind from position 0 is a "starts with" test: the number and message must open the error,
    // and more text may follow.
    EXPECT_EQ(error.rfind(std::string("2: ") + b.message, 0), 0u) << b.line << ": " << error;
  }
  std::string error;
  EXPECT_FALSE(InputScript::load("/nonexistent/input.txt", error));
  EXPECT_EQ(error, "cannot read '/nonexistent/input.txt'");
}

TEST(InputScript, EventsArriveInTheFramesTheyName) {
  engine::ManualClock clock;
  engine::Runtime rt(clock);
  kel::frontend::HeadlessFrontend screen({20, 5});
  std::string error;
  auto script = InputScript::parse("frame 2 key F2\nframe 3 click 1 4\nframe 5 quit\n", error);
  ASSERT_TRUE(script) << error;
  kel::frontend::ScriptedFrontend feed(screen, std::move(*script));
  rt.set_frontend(&feed);
  auto& canvas = kel::test::make_canvas(rt);
  rt.CreateGameObject("EventSystem").AddComponent<engine::EventSystem>();
  // The raster is 20 x 10, two pixels to a cell's height, with y going up. The button covers x 0
  // to 4 and y 0 to 2; cell (1, 4) has its centre at (1.5, 1), inside it.
  auto& go = kel::test::make_rect(rt, "B", canvas, kel::test::at({0, 0}, {4, 2})).gameObject();
  go.AddComponent<engine::Image>();
  int clicks = 0;
  go.AddComponent<engine::Button>().onClick().AddListener([&] { ++clicks; });
  std::vector<int64_t> f2_frames, click_frames;
  // Ten steps are a backstop for a quit that never comes; the script should end the loop at 5.
  for (int i = 0; i < 10 && !rt.quitting(); ++i) {
    // The listener only counts, so a click is tied to its frame by comparing the count before and
    // after the step.
    const int before = clicks;
    rt.step(1.0 / 30);
    if (rt.input().GetKeyDown(engine::KeyCode::F2)) f2_frames.push_back(rt.time().frameCount);
    if (clicks != before) click_frames.push_back(rt.time().frameCount);
  }
  EXPECT_EQ(f2_frames, std::vector<int64_t>{2});
  EXPECT_EQ(click_frames, std::vector<int64_t>{3});  // (1, 4) is the bottom row's second cell
  EXPECT_TRUE(rt.quitting());
  EXPECT_EQ(rt.time().frameCount, 5);
  // The frame that receives the quit is still finished and presented, hence 5 and not 4.
  EXPECT_EQ(screen.frames_presented(), 5);
}

TEST(InputScript, CellCentresOnTheScreenRaster) {
  // x is 3 + 0.5. Row 0 is the top one, spanning y 8 to 10, so its middle is 9; row 4 spans 0 to
  // 2.
  const engine::Vector2 p = kel::frontend::cell_centre({20, 5}, 3, 0);
  EXPECT_EQ(p, engine::Vector2(3.5f, 9));
  EXPECT_EQ(kel::frontend::cell_centre({20, 5}, 0, 4), engine::Vector2(0.5f, 1));
}

}  // namespace

// Steps wait for log lines written after the step before, then their events follow frame by
// frame; a wait that is never met ends the run with its line named.
TEST(InputScript, StepsFollowTheLogInTheOrderWritten) {
  engine::ManualClock clock;
  engine::Runtime rt(clock);
  kel::frontend::HeadlessFrontend screen({20, 5});
  std::string error;
  auto script = InputScript::parse(
      "wait \"server: ready\"\n"
      "after 2 key F2\n"
      "wait \"server: ready\" 50\n"  // the first "ready" came before this wait began: it needs a new one
      "after 0 key F3\n"
      "wait \"never\" 5\n",
      error);
  ASSERT_TRUE(script) << error;
  // Checked before the script is moved into the feed below.
  ASSERT_EQ(script->steps().size(), 5u);
  EXPECT_TRUE(script->events().empty());
  kel::frontend::ScriptedFrontend feed(screen, std::move(*script));
  rt.set_frontend(&feed);
  std::vector<std::pair<int64_t, std::string>> keys;
  for (int i = 1; i <= 40 && !rt.quitting(); ++i) {
    // Logged ahead of the step, so frame i itself can see the line; i equals the frameCount that
    // this step will reach.
    if (i == 3 || i == 10) engine::log().info("server: ready");
    rt.step(1.0 / 30);
    if (rt.input().GetKeyDown(engine::KeyCode::F2)) keys.emplace_back(rt.time().frameCount, "F2");
    if (rt.input().GetKeyDown(engine::KeyCode::F3)) keys.emplace_back(rt.time().frameCount, "F3");
  }
  // "ready" logged before frame 3 is seen in frame 3; F2 two frames later. The second wait sees the
  // line logged before frame 10, and F3 comes in that same frame; "never" gives up 5 frames on.
  EXPECT_EQ(keys, (std::vector<std::pair<int64_t, std::string>>{{5, "F2"}, {10, "F3"}}));
  EXPECT_TRUE(rt.quitting());
  // The last wait begins in frame 10, and 10 + 5 = 15. The loop's limit of 40 lies well beyond, so
  // it is the failed wait that ends the run.
  EXPECT_EQ(rt.time().frameCount, 15);
  EXPECT_EQ(feed.failure(), "line 5: no log line containing \"never\" within 5 frames");
}
