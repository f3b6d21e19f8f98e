// REXPaint images (.xp): gzip-compressed layers of glyph cells in code page 437 with a foreground
// and a background colour each. A cell whose background is magenta (255, 0, 255) is empty.
#pragma once

#include <string>
#include <vector>

#include "motion/motion_art.h"

namespace kel::motion {

struct XpImage {
  // One frame per layer, bottom layer first; cells of empty (magenta) cells left out.
  std::vector<ArtFrame> layers;
  std::string error;  // set when the file could not be read; layers is then empty
};

// Reads `path`; the frames get no pivot, delay or event (the caller sets them).
XpImage ReadXp(const std::string& path);
// Reads the decompressed bytes of an image.
XpImage ParseXp(const std::vector<unsigned char>& bytes);

// The layers drawn over each other: an upper layer's cell hides the cells below it.
ArtFrame MergeLayers(const std::vector<ArtFrame>& layers);

// The Unicode character of a code page 437 glyph (0 becomes a space).
char16_t Cp437ToUnicode(uint32_t code);

}  // namespace kel::motion
