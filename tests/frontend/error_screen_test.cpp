// The error screen: what it makes of a failure line, and the terminal frontend showing it over
// pipes (each distinct failure once, repeats counted, keys to go on, reload and quit), plus the
// notice for a terminal smaller than the game's canvas.
#include "frontend/error_screen.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "engine/ui/canvas_scaler.h"
#include "engine/ui/text.h"
#include "frontend/terminal_frontend.h"
#include "support/ui_builder.h"

namespace {

using kel::frontend::CellBuffer;
using kel::frontend::parse_error_report;

std::string row_text(const CellBuffer& b, int y) {
  std::string s;
  for (int x = 0; x < b.width(); ++x) {
    const char32_t c = b.at(x, y).glyph;
    s += c < 0x80 ? static_cast<char>(c) : '#';
  }
  return s;
}

std::string screen_text(const CellBuffer& b) {
  std::string s;
  for (int y = 0; y < b.height(); ++y) s += row_text(b, y) + "\n";
  return s;
}

TEST(ErrorReport, MessagePlaceAndTraceback) {
  struct Case {
    const char* line;
    const char* message;
    const char* place;
    size_t traceback_lines;
  };
  const Case cases[] = {
      {"UIPanel TitlePanel: Update failed: LuaScripts/panels/TitlePanel.lua:23: attempt to call a nil value\n"
       "stack traceback:\n\t[C]: in ?\n\tLuaScripts/panels/TitlePanel.lua:23: in function <LuaScripts/panels/"
       "TitlePanel.lua:22>",
       "UIPanel TitlePanel: Update failed: LuaScripts/panels/TitlePanel.lua:23: attempt to call a nil value",
       "LuaScripts/panels/TitlePanel.lua:23", 2},
      // A chunk name that is no file ("TitlePanel:3:") names no place; neither does a plain line.
      {"TitlePanel:3: boom", "TitlePanel:3: boom", "", 0},
      {"routine failed: the bundle is gone", "routine failed: the bundle is gone", "", 0},
      // The place after a quote, and the message's tabs as spaces.
      {"error loading module 'a' from 'x':\n\tLuaScripts/a.lua:1: unexpected symbol",
       "error loading module 'a' from 'x':\n  LuaScripts/a.lua:1: unexpected symbol", "LuaScripts/a.lua:1", 0},
  };
  for (const Case& c : cases) {
    const auto r = parse_error_report(c.line);
    EXPECT_EQ(r.message, c.message) << c.line;
    EXPECT_EQ(r.place, c.place) << c.line;
    EXPECT_EQ(r.traceback.size(), c.traceback_lines) << c.line;
  }
}

// A runtime with a label, shown by a terminal frontend over pipes (keys written to `keys_in`).
struct PipedTerminal {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  int in[2]{-1, -1}, out[2]{-1, -1};
  int reloads = 0;
  std::unique_ptr<kel::frontend::TerminalFrontend> term;

  explicit PipedTerminal(engine::ScreenSize size) {
    EXPECT_EQ(::pipe(in), 0);
    EXPECT_EQ(::pipe(out), 0);
    ::fcntl(in[0], F_SETFL, O_NONBLOCK);
    ::fcntl(out[0], F_SETFL, O_NONBLOCK);
    ::fcntl(out[1], F_SETFL, O_NONBLOCK);
    auto& canvas = kel::test::make_canvas(rt);
    kel::test::make_rect(rt, "Label", canvas, kel::test::at({0, 0}, {20, 2}))
        .gameObject()
        .AddComponent<engine::Text>()
        .set_text("GAME-LABEL");
    kel::frontend::TerminalOptions o;
    o.setup_terminal = false;
    o.input_fd = in[0];
    o.output_fd = out[1];
    o.size = size;
    o.reload = [this] { ++reloads; };
    term = std::make_unique<kel::frontend::TerminalFrontend>(o);
    rt.set_frontend(term.get());
  }
  ~PipedTerminal() {
    rt.set_frontend(nullptr);
    term.reset();
    for (int fd : {in[0], in[1], out[0], out[1]}) ::close(fd);
  }
  void key(const char* bytes) { ASSERT_GT(::write(in[1], bytes, std::char_traits<char>::length(bytes)), 0); }
  std::string frame() {
    char buf[65536];
    while (::read(out[0], buf, sizeof buf) > 0) {
    }
    rt.step(1.0 / 30);
    return screen_text(term->frame());
  }
};

TEST(ErrorScreen, EachFailureComesUpOnceAndTheKeysGoOnReloadAndQuit) {
  PipedTerminal t({100, 20});
  EXPECT_NE(t.frame().find("GAME-LABEL"), std::string::npos);

  const std::string failure =
      "UIPanel P: Update failed: LuaScripts/panels/P.lua:7: boom\nstack traceback:\n\t[C]: in ?";
  t.rt.report_failure(failure);
  std::string shown = t.frame();
  EXPECT_TRUE(t.term->showing_error());
  EXPECT_EQ(shown.find("GAME-LABEL"), std::string::npos) << shown;  // the screen replaces the game
  EXPECT_NE(shown.find("Update failed: LuaScripts/panels/P.lua:7: boom"), std::string::npos) << shown;
  EXPECT_NE(shown.find("at LuaScripts/panels/P.lua:7"), std::string::npos) << shown;
  EXPECT_NE(shown.find("[C]: in ?"), std::string::npos) << shown;
  EXPECT_NE(shown.find("C continue   R reload the game   Q quit"), std::string::npos) << shown;

  // The same failure every frame counts up on the screen that is already there.
  t.rt.report_failure(failure);
  t.rt.report_failure(failure);
  EXPECT_NE(t.frame().find("Error  (happened 3 times)"), std::string::npos);

  // C sends it away; the same failure again does not bring it back.
  t.key("c");
  EXPECT_NE(t.frame().find("GAME-LABEL"), std::string::npos);
  EXPECT_FALSE(t.term->showing_error());
  t.rt.report_failure(failure);
  EXPECT_FALSE(t.term->showing_error());
  EXPECT_NE(t.frame().find("GAME-LABEL"), std::string::npos);

  // A new failure does; keys go to the screen, not to the game.
  t.rt.report_failure("routine failed: something else");
  EXPECT_NE(t.frame().find("routine failed: something else"), std::string::npos);

  // R reloads once and forgets what was seen, so the reloaded game's failure comes up again.
  t.key("r");
  EXPECT_NE(t.frame().find("GAME-LABEL"), std::string::npos);
  EXPECT_EQ(t.reloads, 1);
  t.rt.report_failure(failure);
  EXPECT_NE(t.frame().find("boom"), std::string::npos);

  // Q quits.
  EXPECT_FALSE(t.rt.application().quitRequested);
  t.key("q");
  t.frame();
  EXPECT_TRUE(t.rt.application().quitRequested);
}

TEST(ErrorScreen, ATerminalSmallerThanTheCanvasSaysSo) {
  for (const engine::ScreenSize size : {engine::ScreenSize{50, 20}, engine::ScreenSize{80, 24}}) {
    PipedTerminal t(size);
    auto& scaler = t.rt.CreateGameObject("Scaler").AddComponent<engine::CanvasScaler>();
    scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {80, 50};  // 80 columns, 25 rows
    const std::string shown = t.frame();
    EXPECT_NE(shown.find("The terminal is too small for this game:"), std::string::npos) << shown;
    EXPECT_NE(shown.find(std::to_string(size.columns) + "x" + std::to_string(size.rows) + ", it needs 80x25."),
              std::string::npos)
        << shown;
    scaler.referenceResolution = {40, 20};  // looked up again within a second
    std::string later;
    for (int i = 0; i < 31; ++i) later = t.frame();
    EXPECT_NE(later.find("GAME-LABEL"), std::string::npos) << later;
  }
}

}  // namespace
