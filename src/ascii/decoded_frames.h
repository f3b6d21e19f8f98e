// The cells of motion frames as a renderer draws them, decoded from their FlatBuffers tables once
// instead of at every drawing: a frame's elements in drawing order (last first, so the first
// naming a cell is the one seen), each with its glyph and, when its six digits are hexadecimal,
// the grid cell it writes. A few frames are kept (a clip cycling through them allocates nothing
// once each was decoded); each entry holds its frame's buffer, so a frame's address never names
// another frame while it is kept.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ascii/motion_pro_helper.h"
#include "engine/ui/text_grid.h"

namespace kel::ascii {

class DecodedFrames {
 public:
  struct Element {
    int32_t x, y;               // within the frame
    engine::TextGridCell cell;  // the glyph, and the colour when `coloured`
    bool coloured;
  };

  // The elements of `frame` (not empty).
  const std::vector<Element>& Of(const FrameProRef& frame);
  // Lets go of every frame kept.
  void Clear();

 private:
  struct Entry {
    FrameProRef frame;
    std::vector<Element> elements;
  };
  static constexpr size_t kFrames = 8;
  std::array<Entry, kFrames> entries_;
  size_t next_ = 0;  // the entry replaced next
};

}  // namespace kel::ascii
