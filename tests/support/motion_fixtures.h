// Small motion files built in the test with the generated builders, including forms the motion
// tool never writes (colours of fewer than six entries, frames without elements, a Length that
// disagrees with the frames), and a grid template in the renderer's cell layout.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ascii/motion_pro_helper.h"

namespace kel::test {

// The code units of a colour's digits ("FF0000" -> 'F','F','0','0','0','0').
std::vector<int32_t> ColorUnits(std::string_view hex);

struct ElementSpec {
  int32_t x = 0;
  int32_t y = 0;
  int32_t value = 'A';
  std::optional<std::vector<int32_t>> color = ColorUnits("FFFFFF");  // nullopt: no Color vector
};

struct FrameSpec {
  int32_t delay = 100;
  int32_t pivotX = 0;
  int32_t pivotY = 0;
  std::optional<std::string> event;                                               // nullopt: no FrameEvent
  std::optional<std::vector<ElementSpec>> elements = std::vector<ElementSpec>{};  // nullopt: no Elements
};

struct ClipSpec {
  std::string name;
  std::vector<FrameSpec> frames;
  std::optional<int32_t> length;  // nullopt: the frame count
};

std::vector<uint8_t> BuildMotionBytes(const std::vector<ClipSpec>& clips);
MotionProRef MakeMotion(const std::vector<ClipSpec>& clips);

// A clip of `count` frames with `delay` ms each; frame i draws glyph '0' + i at (0, 0).
ClipSpec NumberedClip(std::string name, int count, int32_t delay = 100);

// A template of `columns` x `rows` cells "<color=#000000>." and the row-end block
// "<color=#FFFFFF>\n" after each row.
std::u16string GridTemplate(int32_t columns, int32_t rows);

}  // namespace kel::test
