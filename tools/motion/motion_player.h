// Plays a motion in the terminal with the motion controller, in truecolor, until interrupted or
// for a number of frames: what `kel motion show` does when its output is a terminal.
#pragma once

#include <cstdint>
#include <string>

#include "ascii/motion_pro_helper.h"

namespace kel::motion {

struct PlayOptions {
  std::string name;     // shown in the status line
  std::string clip;     // empty: every clip in turn
  int64_t frames = -1;  // engine frames to play; -1: until Ctrl-C
  int fps = 30;
};

// Returns 0, or 1 when the clip is not in the motion (reported on stderr).
int PlayInTerminal(const MotionProRef& motion, const PlayOptions& options);

// The grid as ANSI text: one line per row, each glyph in its cell's colour (used by the player;
// also handy for tests). Cells with broken colour digits are shown in the terminal's colour.
std::string GridAsAnsi(const char16_t* units, int32_t columns, int32_t rows);

}  // namespace kel::motion
