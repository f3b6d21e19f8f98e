// Colour helpers of the UI: conversions between float and byte colours, tinting, and reading
// "#RRGGBB" / "#RRGGBBAA" / "#RGB" / named colours as rich text and data files write them.
#pragma once

#include <optional>
#include <string_view>

#include "engine/base/math.h"

namespace engine {

inline uint8_t color_byte(float v) {
  if (!(v > 0)) return 0;
  if (v >= 1) return 255;
  return static_cast<uint8_t>(v * 255.0f + 0.5f);
}
inline Color32 to_color32(const Color& c) {
  return {color_byte(c.r), color_byte(c.g), color_byte(c.b), color_byte(c.a)};
}
inline Color to_color(Color32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
// Component-wise product (a tint).
inline Color32 multiply(Color32 a, Color32 b) {
  auto m = [](uint8_t x, uint8_t y) { return static_cast<uint8_t>((x * y + 127) / 255); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

// "#RRGGBB", "#RRGGBBAA", "#RGB", "#RGBA" or a name ("red", "white", ...); nothing when malformed.
std::optional<Color32> parse_html_color(std::string_view text);

}  // namespace engine
