// The terminal encoder's byte economy: the shortest cursor move between two writes (a forward
// step, the cells between written again, a step down, a row by its number), colours set once for cells
// written grouped by colour when that is shorter; and, in a real terminal (tmux), a run of
// changing frames so encoded leaves exactly the last frame on the screen.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/base/utf.h"
#include "frontend/terminal_encoder.h"
#include "support/temp_package.h"
#include "support/tmux.h"

namespace {

using kel::frontend::CellBuffer;
using kel::frontend::TerminalEncoder;

std::string encode(const CellBuffer& a, const CellBuffer& b) {
  std::string out;
  TerminalEncoder::encode(a, b, false, out);
  return out;
}

struct Move {
  int ax, ay, bx, by;
  const char* between;  // what is written between glyph 'A' and glyph 'B'
};
const Move kMoves[] = {
    {2, 1, 10, 1, "\x1b[7C"},                               // forward
    {2, 1, 4, 1, " "},                                      // the blank between written again: shorter than a move
    {2, 1, 6, 1, "   "},                                    // three blanks too
    {2, 1, 7, 1, "\x1b[4C"},                                // four are not
    {2, 1, 0, 2, "\x1b[3H"},                                // a line's start: by its row alone
    {2, 1, 3, 2, "\x1b[B"},                                 // straight down
    {2, 1, 3, 4, "\x1b[3B"},    {2, 1, 5, 2, "\x1b[3;6H"},  // anything longer: the cell by its row and column
    {18, 0, 1, 1, "\x1b[2;2H"},
};

TEST(TerminalEncoderMoves, TakesTheShortestWayToTheNextCell) {
  for (const Move& m : kMoves) {
    CellBuffer a(20, 5), b(20, 5);
    b.at(m.ax, m.ay) = {U'A', 0xFF0000, 0x000000};
    b.at(m.bx, m.by) = {U'B', 0xFF0000, 0x000000};
    const std::string out = encode(a, b);
    const std::string expected = std::string("A") + m.between + "B";
    EXPECT_NE(out.find(expected), std::string::npos)
        << "from " << m.ax << "," << m.ay << " to " << m.bx << "," << m.by << ": " << out;
  }
}

size_t count(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

TEST(TerminalEncoderMoves, ScatteredColoursAreSetOnceEach) {
  CellBuffer a(20, 2), b(20, 2);
  for (int x = 0; x < 20; ++x) b.at(x, 1) = {x % 2 ? U'b' : U'r', x % 2 ? 0x0000FFu : 0xFF0000u, 0x000000};
  const std::string out = encode(a, b);
  EXPECT_EQ(count(out, "38;2;"), 2u) << out;
  EXPECT_EQ(count(out, "r"), 10u);
  EXPECT_EQ(count(out, "b"), 10u);
  // Cells of one colour in a row: written in reading order, one colour set.
  CellBuffer c(20, 2);
  for (int x = 0; x < 20; ++x) c.at(x, 0) = {U'a' + static_cast<char32_t>(x), 0x00FF00, 0x000000};
  EXPECT_EQ(encode(a, c), "\x1b[1H\x1b[38;2;0;255;0;48;2;0;0;0mabcdefghijklmnopqrst");
}

// Random frames of few glyphs and colours (so every kind of move and both orders occur), encoded
// one after the other into a tmux pane of the frames' size: the pane must show the last frame.
TEST(TerminalEncoderMoves, ARunOfFramesLeavesTheLastOnARealTerminal) {
  if (!kel::test::Tmux::installed()) GTEST_SKIP() << "tmux is not installed";
  constexpr int kWidth = 24, kHeight = 6;
  std::mt19937 rng(7);
  const char32_t glyphs[] = {U' ', U' ', U' ', U'.', U'a', U'X', U'\u2580', U'#'};
  const uint32_t fgs[] = {0xFF0000, 0x00FF00, 0xFFFFFF};
  const uint32_t bgs[] = {0x000000, 0x202080};
  std::string bytes = "\x1b[?7l";  // no autowrap, as the frontend sets it
  CellBuffer shown(kWidth, kHeight), next(kWidth, kHeight);
  TerminalEncoder::encode(shown, next, true, bytes);
  for (int frame = 0; frame < 40; ++frame) {
    next = shown;
    const int changes = 1 + static_cast<int>(rng() % 60);
    for (int i = 0; i < changes; ++i) {
      auto& c = next.at(static_cast<int>(rng() % kWidth), static_cast<int>(rng() % kHeight));
      c = {glyphs[rng() % 8], fgs[rng() % 3], bgs[rng() % 2]};
    }
    TerminalEncoder::encode(shown, next, false, bytes);
    shown = next;
  }
  std::string expected;
  for (int y = 0; y < kHeight; ++y) {
    std::string row;
    for (int x = 0; x < kWidth; ++x) engine::append_utf8(row, shown.at(x, y).glyph);
    row.erase(row.find_last_not_of(' ') + 1);
    expected += row + "\n";
  }

  kel::test::TempPackage scratch;
  const std::string file = scratch.file("frames.bin");
  {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  kel::test::Tmux tmux(scratch.file("tmux.sock"));
  const std::string command = "cat '" + file + "'; sleep 600";
  auto started = tmux.run({"new-session", "-d", "-s", "kel", "-x", std::to_string(kWidth), "-y",
                           std::to_string(kHeight), "sh", "-c", command});
  ASSERT_EQ(started.exit_code, 0) << started.err;
  std::string screen = tmux.screen();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (screen != expected && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    screen = tmux.screen();
  }
  EXPECT_EQ(screen, expected);
}

}  // namespace
