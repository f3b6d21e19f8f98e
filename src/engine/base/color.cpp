/*
 * Reads a colour from text in one of two ways. A leading # commits to hex digits, whose count
 * picks the layout; other text is looked up in a fixed table of names, ignoring ASCII case.
 */
#include "engine/base/color.h"

#include <string>

#include "engine/base/strings.h"

namespace engine {

namespace {
int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<Color32> parse_html_color(std::string_view t) {
  if (!t.empty() && t[0] == '#') {
    t.remove_prefix(1);
    // Every digit is checked before any is converted, so the two lambdas below never meet hex's
    // -1.
    for (char c : t) {
      if (hex(c) < 0) return std::nullopt;
    }
    auto two = [&](size_t i) { return static_cast<uint8_t>(hex(t[i]) * 16 + hex(t[i + 1])); };
    // Times 17 repeats the digit: 8 gives 136, which is 0x88, so #f80 reads the same as #ff8800.
    auto one = [&](size_t i) { return static_cast<uint8_t>(hex(t[i]) * 17); };
    switch (t.size()) {
      case 3: return Color32{one(0), one(1), one(2), 255};
      case 4: return Color32{one(0), one(1), one(2), one(3)};
      case 6: return Color32{two(0), two(2), two(4), 255};
      case 8: return Color32{two(0), two(2), two(4), two(6)};
      default: return std::nullopt;
    }
  }
  const std::string n = ascii_lower(t);
  struct Named {
    const char* name;
    Color32 color;
  };
  static const Named kNames[] = {
      {"black", {0, 0, 0, 255}},           {"white", {255, 255, 255, 255}}, {"red", {255, 0, 0, 255}},
      {"green", {0, 255, 0, 255}},         {"blue", {0, 0, 255, 255}},      {"yellow", {255, 255, 0, 255}},
      {"orange", {255, 128, 0, 255}},      {"purple", {160, 32, 240, 255}}, {"grey", {128, 128, 128, 255}},
      {"gray", {128, 128, 128, 255}},      {"cyan", {0, 255, 255, 255}},    {"magenta", {255, 0, 255, 255}},
      {"lightblue", {173, 216, 230, 255}},
  };
  // The text was lowercased above, so a name in the table must be lowercase to match.
  for (const auto& k : kNames) {
    if (n == k.name) return k.color;
  }
  return std::nullopt;
}

}  // namespace engine
