// Writes art as a motion file's bytes, and reads a checked motion back as art (for printing).
#pragma once

#include <cstdint>
#include <vector>

#include "ascii/motion_pro_helper.h"
#include "motion/motion_art.h"

namespace kel::motion {

// The motion file of `art`: clips in order, each clip's Length its frame count, cells in order,
// colours as the code units of their six digits (upper case).
std::vector<uint8_t> WriteMotion(const Art& art);

// The art of a loaded motion. Cells keep the file's order; a colour that is not six hexadecimal
// digits reads as empty.
Art ReadMotion(const kelgame::configs::MotionPro& motion);

}  // namespace kel::motion
