// The art of a motion as the motion tool works with it: clips of frames of coloured glyph cells,
// before it is written as a motion file (.bytes) or after one is read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kel::motion {

struct ArtCell {
  int32_t x = 0;  // column within the frame
  int32_t y = 0;  // row within the frame, 0 at the top
  char16_t glyph = u' ';
  std::string color = "FFFFFF";  // six hexadecimal digits RRGGBB
};

struct ArtFrame {
  int32_t pivotX = 0;
  int32_t pivotY = 0;
  int32_t width = 0;    // in cells
  int32_t height = 0;   // in cells
  int32_t delay = 100;  // milliseconds on screen
  std::string event;    // JSON text, or empty for none
  std::vector<ArtCell> cells;
};

struct ArtClip {
  std::string name;
  std::vector<ArtFrame> frames;
};

struct Art {
  std::vector<ArtClip> clips;
};

}  // namespace kel::motion
