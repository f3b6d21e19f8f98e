// The terminal frontend: the diff encoder, one write per frame and none for an unchanged frame
// (over a pipe), key and mouse parsing, and the real thing on a pseudo-terminal: raw mode, the
// alternate screen, input reaching the UI, resize, Ctrl-C and the restore.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frontend/terminal_encoder.h"
#include "frontend/terminal_frontend.h"
#include "frontend/terminal_input.h"
#include "support/ui_builder.h"

namespace {

using engine::KeyCode;
using kel::frontend::Cell;
using kel::frontend::CellBuffer;
using kel::frontend::TerminalEncoder;
using kel::frontend::TerminalEvent;

std::string encode(const CellBuffer& a, const CellBuffer& b, bool full = false) {
  std::string out;
  TerminalEncoder::encode(a, b, full, out);
  return out;
}

TEST(TerminalEncoder, WritesOnlyWhatChanged) {
  CellBuffer a(5, 3), b(5, 3);
  EXPECT_EQ(encode(a, b), "");
  b.at(2, 1) = {U'X', 0xFF0000, 0x000000};
  EXPECT_EQ(encode(a, b), "\x1b[2;3H\x1b[38;2;255;0;0;48;2;0;0;0mX");
  b.at(3, 1) = {U'Y', 0xFF0000, 0x000000};  // next to it: no cursor move, no colours again
  b.at(0, 2) = {U' ', 0xFFFFFF, 0x0000FF};  // a blank only needs its background
  // A row's first cell is reached by the row's number alone.
  EXPECT_EQ(encode(a, b), "\x1b[2;3H\x1b[38;2;255;0;0;48;2;0;0;0mXY\x1b[3H\x1b[48;2;0;0;255m ");
  b.at(4, 0) = {U'\x07', 0xFFFFFF, 0x000000};    // a control character never reaches the terminal
  b.at(1, 0) = {U'\u4E2D', 0xFFFFFF, 0x000000};  // nor a glyph two columns wide
  const std::string out = encode(a, b);
  EXPECT_EQ(out.find('\x07'), std::string::npos);
  EXPECT_EQ(out.find("\xE4\xB8\xAD"), std::string::npos);
  EXPECT_NE(out.find("\x1b[1;2H\x1b[38;2;255;255;255;48;2;0;0;0m?"), std::string::npos);
}

TEST(TerminalEncoder, AFullRedrawClearsAndWritesEveryCell) {
  CellBuffer a(3, 2), b(3, 2);
  const std::string full = encode(a, b, true);
  EXPECT_EQ(full, "\x1b[0m\x1b[2J\x1b[1H\x1b[48;2;0;0;0m   \x1b[2H   ");
  EXPECT_EQ(encode(CellBuffer(2, 2), b), full);  // a new size is a full redraw
}

struct KeyCase {
  const char* bytes;
  KeyCode key;
  char32_t text;
};
const KeyCase kKeys[] = {
    {"\x1bOQ", KeyCode::F2, 0},
    {"\x1b[12~", KeyCode::F2, 0},
    {"\x1b[[B", KeyCode::F2, 0},
    {"\x1b[1;2Q", KeyCode::F2, 0},
    {"\x1bOP", KeyCode::F1, 0},
    {"\x1b[24~", KeyCode::F12, 0},
    {"\x1b[A", KeyCode::UpArrow, 0},
    {"\x1b[D", KeyCode::LeftArrow, 0},
    {"\x1b[3~", KeyCode::Delete, 0},
    {"\x1b[H", KeyCode::Home, 0},
    {"\x1b[6~", KeyCode::PageDown, 0},
    {"\r", KeyCode::Return, U'\n'},
    {"\x7f", KeyCode::Backspace, U'\b'},
    {"a", KeyCode::A, U'a'},
    {"Q", KeyCode::Q, U'Q'},
    {"7", KeyCode::Alpha7, U'7'},
    {" ", KeyCode::Space, U' '},
    {"\xC3\xA9", KeyCode::None, U'\u00E9'},
    {"\x01", KeyCode::A, 0},
};

TEST(TerminalInput, KeysFromTheSequencesTerminalsSend) {
  for (const auto& c : kKeys) {
    kel::frontend::TerminalInputParser p;
    std::vector<TerminalEvent> out;
    p.feed(c.bytes, out);
    ASSERT_EQ(out.size(), 1u) << c.bytes;
    EXPECT_EQ(out[0].key, c.key) << c.bytes;
    EXPECT_EQ(out[0].text, c.text) << c.bytes;
  }
}

TEST(TerminalInput, ALoneEscapeWaitsForTheRestOfASequence) {
  kel::frontend::TerminalInputParser p;
  std::vector<TerminalEvent> out;
  p.feed("\x1b", out);
  p.idle(out);
  EXPECT_TRUE(out.empty());  // the rest may still come
  p.feed("OQ", out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].key, KeyCode::F2);
  out.clear();
  p.feed("\x1b", out);
  p.idle(out);
  p.idle(out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].key, KeyCode::Escape);
  // Split UTF-8 and split mouse reports are joined across feeds.
  out.clear();
  p.feed("\xE4\xB8", out);
  p.feed("\xAD\x1b[<0;1", out);
  p.feed("0;4M", out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].text, U'\u4E2D');
  EXPECT_EQ(out[1].kind, TerminalEvent::Kind::Mouse);
  EXPECT_EQ(out[1].column, 9);
  EXPECT_EQ(out[1].row, 3);
}

TEST(TerminalInput, SgrMouseReports) {
  kel::frontend::TerminalInputParser p;
  std::vector<TerminalEvent> out;
  p.feed("\x1b[<0;5;2M\x1b[<0;5;2m\x1b[<2;1;1M\x1b[<35;7;3M\x1b[<32;8;3M\x1b[<64;1;1M\x1b[<65;1;1M", out);
  ASSERT_EQ(out.size(), 7u);
  EXPECT_TRUE(out[0].pressed);
  EXPECT_EQ(out[0].button, 0);
  EXPECT_EQ(out[0].column, 4);
  EXPECT_EQ(out[0].row, 1);
  EXPECT_FALSE(out[1].pressed);
  EXPECT_EQ(out[2].button, 1);  // the right button
  EXPECT_TRUE(out[3].motion);   // moving with no button held
  EXPECT_EQ(out[3].button, -1);
  EXPECT_TRUE(out[4].motion);  // dragging with the left button
  EXPECT_EQ(out[4].button, 0);
  EXPECT_EQ(out[5].kind, TerminalEvent::Kind::Scroll);
  EXPECT_EQ(out[5].scroll, 1);
  EXPECT_EQ(out[6].scroll, -1);
  // Nonsense is dropped without taking what follows with it.
  out.clear();
  p.feed("\x1b[<0;0;0M\x1b[<99999999;1;1M\x1b[99999999~\x1b[?1049y", out);
  p.feed("x", out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].text, U'x');
}

// A small UI: a label and a button.
struct TerminalUi {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  engine::Text* label = nullptr;
  int clicks = 0;
  TerminalUi() {
    auto& canvas = kel::test::make_canvas(rt);
    rt.CreateGameObject("EventSystem").AddComponent<engine::EventSystem>();
    label = &kel::test::make_rect(rt, "Label", canvas, kel::test::at({0, 6}, {20, 2}))
                 .gameObject()
                 .AddComponent<engine::Text>();
    label->set_text("hello");
    auto& b = kel::test::make_rect(rt, "Button", canvas, kel::test::at({0, 0}, {6, 2})).gameObject();
    b.AddComponent<engine::Image>().set_color({0, 0, 1, 1});
    b.AddComponent<engine::Button>().onClick().AddListener([this] { ++clicks; });
  }
};

TEST(TerminalFrontend, OneWritePerFrameAndNoneForAnUnchangedFrame) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
  {
    TerminalUi ui;
    kel::frontend::TerminalOptions o;
    o.setup_terminal = false;
    o.input_fd = fds[0];  // nothing arrives on it
    o.output_fd = fds[1];
    o.size = engine::ScreenSize{20, 4};
    kel::frontend::TerminalFrontend term(o);
    ui.rt.set_frontend(&term);
    ui.rt.step(1.0 / 30);
    EXPECT_EQ(term.writes(), 1);
    EXPECT_GT(term.last_frame_bytes(), 80u);  // the first frame draws every cell
    char buf[8192];
    const ssize_t first = ::read(fds[0], buf, sizeof buf);
    EXPECT_EQ(static_cast<uint64_t>(first), term.last_frame_bytes());
    ui.rt.step(1.0 / 30);
    EXPECT_EQ(term.last_frame_bytes(), 0u);
    EXPECT_EQ(term.writes(), 1);
    ui.label->set_text("hellO");
    ui.rt.step(1.0 / 30);
    EXPECT_EQ(term.writes(), 2);
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(n)), "\x1b[1;5H\x1b[38;2;255;255;255;48;2;0;0;0mO");
    ui.rt.set_frontend(nullptr);
  }
  ::close(fds[0]);
  ::close(fds[1]);
}

// Reads what the pseudo-terminal's program wrote, waiting up to a second for `want`.
std::string drain(int master, const std::string& want = {}) {
  std::string got;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (std::chrono::steady_clock::now() < until) {
    pollfd p{master, POLLIN, 0};
    if (::poll(&p, 1, 20) > 0) {
      char buf[4096];
      const ssize_t n = ::read(master, buf, sizeof buf);
      if (n > 0) got.append(buf, static_cast<size_t>(n));
    } else if (want.empty() || got.find(want) != std::string::npos) {
      break;
    }
  }
  return got;
}

TEST(TerminalFrontend, OnAPseudoTerminal) {
  int master = -1, slave = -1;
  ASSERT_EQ(::openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
  winsize ws{6, 30, 0, 0};
  ::ioctl(master, TIOCSWINSZ, &ws);
  TerminalUi ui;
  {
    kel::frontend::TerminalOptions o;
    o.input_fd = slave;
    o.output_fd = slave;
    kel::frontend::TerminalFrontend term(o);
    EXPECT_THROW(kel::frontend::TerminalFrontend{o}, std::runtime_error);  // one at a time
    ui.rt.set_frontend(&term);
    EXPECT_EQ(term.screen_size().columns, 30);
    EXPECT_EQ(term.screen_size().rows, 6);
    termios t{};
    ::tcgetattr(slave, &t);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);  // raw
    EXPECT_NE(t.c_lflag & ISIG, 0u);             // Ctrl-C stays a signal
    const std::string setup = drain(master, "\x1b[?1006h");
    EXPECT_NE(setup.find("\x1b[?1049h"), std::string::npos);  // the alternate screen
    EXPECT_NE(setup.find("\x1b[?1003h"), std::string::npos);  // all mouse motion
    EXPECT_NE(setup.find("\x1b[?25l"), std::string::npos);    // no cursor

    // F2 and a click on the button (column 2, row 5: the bottom row).
    const std::string keys = "\x1bOQ\x1b[<0;3;6M\x1b[<0;3;6m";
    ASSERT_EQ(::write(master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    bool f2 = false;
    for (int i = 0; i < 100 && ui.clicks == 0; ++i) {
      ui.rt.step(1.0 / 30);
      f2 = f2 || ui.rt.input().GetKeyDown(KeyCode::F2);
      drain(master);
      if (ui.clicks == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(f2);
    EXPECT_EQ(ui.clicks, 1);
    EXPECT_NE(drain(master).size() + 1, 0u);

    // A resize is drawn whole at the new size.
    winsize bigger{8, 40, 0, 0};
    ::ioctl(master, TIOCSWINSZ, &bigger);
    ::raise(SIGWINCH);
    ui.rt.step(1.0 / 30);
    EXPECT_EQ(term.screen_size().columns, 40);
    EXPECT_NE(drain(master, "\x1b[2J").find("\x1b[2J"), std::string::npos);

    // The first Ctrl-C asks the application to quit at the end of the frame.
    ::raise(SIGINT);
    EXPECT_TRUE(term.interrupted());
    ui.rt.step(1.0 / 30);
    EXPECT_TRUE(ui.rt.quitting());
    ui.rt.set_frontend(nullptr);
  }
  // Destroyed: the terminal is back as it was.
  const std::string restore = drain(master, "\x1b[?1049l");
  EXPECT_NE(restore.find("\x1b[?1003l"), std::string::npos);
  EXPECT_NE(restore.find("\x1b[?25h"), std::string::npos);
  EXPECT_NE(restore.find("\x1b[?1049l"), std::string::npos);
  termios t{};
  ::tcgetattr(slave, &t);
  EXPECT_NE(t.c_lflag & ICANON, 0u);
  EXPECT_NE(t.c_lflag & ECHO, 0u);
  // SIGINT is back to what it was (the test runner's default), so raising it here would end the
  // test; only check that the handler was put back.
  struct sigaction sa {};
  ::sigaction(SIGINT, nullptr, &sa);
  EXPECT_EQ(sa.sa_handler, SIG_DFL);
  ::close(master);
  ::close(slave);
}

}  // namespace

namespace {

using kel::frontend::kWideTail;

TEST(TerminalEncoder, WritesAWideGlyphOnceForItsTwoCells) {
  CellBuffer a(6, 1), b(6, 1);
  b.at(1, 0) = {U'\u4E2D', 0xFFFFFF, 0x000000};
  b.at(2, 0) = {kWideTail, 0xFFFFFF, 0x000000};
  b.at(3, 0) = {U'x', 0xFFFFFF, 0x000000};
  // The glyph moves the cursor two columns: 'x' follows without a cursor move.
  EXPECT_EQ(encode(a, b), "\x1b[1;2H\x1b[38;2;255;255;255;48;2;0;0;0m\xE4\xB8\xADx");
  // Only the tail's colour changed: the whole glyph is written again.
  CellBuffer c = b;
  c.at(2, 0).bg = 0x0000FF;
  EXPECT_EQ(encode(b, c), "\x1b[1;2H\x1b[38;2;255;255;255;48;2;0;0;0m\xE4\xB8\xAD");
  // A narrow glyph over the tail: the terminal blanks the wide glyph, so its cell is written too
  // and, its pair broken, shows '?'.
  CellBuffer d = b;
  d.at(2, 0) = {U'y', 0xFFFFFF, 0x000000};
  EXPECT_EQ(encode(b, d), "\x1b[1;2H\x1b[38;2;255;255;255;48;2;0;0;0m?y");
  // A lone tail is a blank.
  CellBuffer e(3, 1);
  e.at(0, 0) = {kWideTail, 0xFFFFFF, 0x000000};
  EXPECT_EQ(encode(CellBuffer(3, 1), e), "\x1b[1H\x1b[48;2;0;0;0m ");
}

}  // namespace
