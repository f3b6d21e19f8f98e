// A toggle three cells tall, centred on a terminal with an even number of rows, where its edges
// are laid out in the middle of cell rows: tmux runs kel in a pane of 50 x 14, the test reads the
// pane with its colours, checks the toggle fills whole rows, and clicks its top and its bottom
// row (SGR mouse reports), each click turning it over. Skipped when tmux is not installed.
#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/process.h"
#include "support/temp_package.h"
#include "support/tmux.h"

namespace {

using kel::test::Tmux;

// The pane's rows with their colours (capture-pane -e).
std::vector<std::string> coloured_rows(Tmux& tmux) {
  std::istringstream in(tmux.run({"capture-pane", "-p", "-e", "-t", "kel"}).out);
  std::vector<std::string> rows;
  for (std::string line; std::getline(in, line);) rows.push_back(line);
  return rows;
}

// An SGR mouse press and release at a cell (column and row from 0).
std::string click_at(int column, int row) {
  const std::string at = std::to_string(column + 1) + ";" + std::to_string(row + 1);
  return "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
}

TEST(TallButtonInTmux, ItsTopAndBottomRowsAreDrawnWholeAndBothTakeClicks) {
  if (!Tmux::installed()) GTEST_SKIP() << "tmux is not installed";
  kel::test::TempPackage scratch;
  Tmux tmux(scratch.file("tmux.sock"));
  const std::string package = std::string(KEL_TEST_FIXTURES) + "/frontend/tall_toggle";
  const std::string command = std::string("'") + KEL_BINARY + "' run '" + package + "' --frontend terminal; sleep 600";
  auto started = tmux.run({"new-session", "-d", "-s", "kel", "-x", "50", "-y", "14", "sh", "-c", command});
  ASSERT_EQ(started.exit_code, 0) << started.err;
  ASSERT_TRUE(tmux.wait_for("[ ] Sound")) << tmux.screen();

  // 14 rows are 28 units; the toggle is 6 tall around the centre, so laid out from 11 to 17 units
  // up: it shows in rows 6 to 8, every cell of them in its colour, and nowhere else.
  const std::string blue = "48;2;48;80;160";
  // The frame may reach the pane in more than one read: wait (up to 15 s) for its last row of the toggle.
  auto rows = coloured_rows(tmux);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while ((rows.size() < 10 || rows[8].find(blue) == std::string::npos) && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    rows = coloured_rows(tmux);
  }
  ASSERT_GE(rows.size(), 10u) << tmux.screen();
  const std::string half = "\xE2\x96\x80";  // a cell split between the toggle and the background
  for (int row = 0; row < 10; ++row) {
    const bool inside = row >= 6 && row <= 8;
    EXPECT_EQ(rows[row].find(blue) != std::string::npos, inside) << "row " << row << ": " << rows[row];
    EXPECT_EQ(rows[row].find(half), std::string::npos) << "row " << row << ": " << rows[row];
  }
  EXPECT_NE(rows[7].find("[ ] Sound"), std::string::npos) << rows[7];

  // Above the toggle nothing happens; its top row turns it on, its bottom row off again. Were
  // the click above taken, the one after it would turn the toggle off.
  tmux.run({"send-keys", "-t", "kel", "-l", click_at(25, 5) + click_at(25, 6)});
  EXPECT_TRUE(tmux.wait_for("[x] Sound")) << tmux.screen();
  tmux.run({"send-keys", "-t", "kel", "-l", click_at(25, 8)});
  EXPECT_TRUE(tmux.wait_for("[ ] Sound")) << tmux.screen();
  tmux.run({"send-keys", "-t", "kel", "-l", click_at(34, 8)});
  EXPECT_TRUE(tmux.wait_for("[x] Sound")) << tmux.screen();
}

}  // namespace
