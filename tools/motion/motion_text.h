// Motions as text for people: `kel motion show` prints frames in the art format itself (so the
// output builds again with `kel motion build`), and `kel motion info` lists clips, frame counts
// and sizes.
#pragma once

#include <string>
#include <string_view>

#include "motion/motion_art.h"

namespace kel::motion {

// The cells a frame covers: columns [left, left + width), rows [top, top + height), taking in its
// stated size and every cell.
struct FrameBox {
  int32_t left = 0, top = 0, width = 0, height = 0;
};
FrameBox BoxOf(const ArtFrame& frame);

// The art as art text: a palette, then each clip (or only the one named `clip`, when not empty)
// with its frames. Cells drawn as blanks by the player print as U+2593. A frame wider or taller
// than 1024 cells is noted in a comment line instead of printed.
std::string ArtAsText(const Art& art, std::string_view clip = {});

// One line per clip: index, name, frames, size in cells, total delay, events.
std::string ArtSummary(const Art& art);

}  // namespace kel::motion
