/*
 * Renders art as readable text, either as a listing in the art format or as one summary line per
 * clip. Both rest on BoxOf, which finds the area a frame really covers, cells outside its stated
 * size included. ArtAsText writes the clips into a body first, handing out palette keys as colours
 * turn up, and puts the finished palette in front at the end.
 */
#include "motion/motion_text.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "engine/base/utf.h"

namespace kel::motion {

namespace {

constexpr char16_t kDarkShade = u'\u2593';

// Frames beyond this many columns or rows are described, not printed.
constexpr int32_t kMaxPrintedSide = 1024;

// What the player shows for a glyph, as the art format writes it.
char32_t PrintedGlyph(char16_t glyph) {
  // Control characters take the mark for a drawn blank. Half of a surrogate pair has no UTF-8
  // form, so it becomes the replacement character.
  if (glyph == kDarkShade || glyph < 0x20 || glyph == 0x7F) return kDarkShade;
  if (glyph >= 0xD800 && glyph <= 0xDFFF) return U'\uFFFD';
  return glyph;
}

}  // namespace

// The origin is always inside the box, so left and top are at most 0. A width of 3 with cells from
// x = -1 to 4 gives left -1, right 5 and a width of 6.
FrameBox BoxOf(const ArtFrame& frame) {
  int64_t left = 0, top = 0;
  int64_t right = std::max(frame.width, 0), bottom = std::max(frame.height, 0);
  for (const ArtCell& c : frame.cells) {
    left = std::min<int64_t>(left, c.x);
    top = std::min<int64_t>(top, c.y);
    right = std::max<int64_t>(right, static_cast<int64_t>(c.x) + 1);
    bottom = std::max<int64_t>(bottom, static_cast<int64_t>(c.y) + 1);
  }
  // Cells at both ends of the 32-bit range span 4294967296 columns, more than the result can hold,
  // so sizes stop at the largest int32.
  const auto clamp = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
  };
  return {static_cast<int32_t>(left), static_cast<int32_t>(top), clamp(right - left), clamp(bottom - top)};
}

std::string ArtAsText(const Art& art, std::string_view only_clip) {
  // Palette keys in order of first use.
  static constexpr std::string_view kKeys = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::map<std::string, char32_t> keys;
  std::vector<std::pair<char32_t, std::string>> palette;
  auto key_of = [&](const std::string& color) -> char32_t {
    if (color.empty()) return U' ';
    auto it = keys.find(color);
    if (it != keys.end()) return it->second;
    // The first colour gets 'a'; the 63rd, with n = 62, gets 0x100 + 62 = U+013E.
    const size_t n = keys.size();
    // Beyond the letters and digits, keys continue in Latin Extended-A and on.
    const char32_t key = n < kKeys.size() ? static_cast<char32_t>(kKeys[n]) : static_cast<char32_t>(0x100 + n);
    keys.emplace(color, key);
    palette.emplace_back(key, color);
    return key;
  };

  std::string body;
  for (const ArtClip& clip : art.clips) {
    if (!only_clip.empty() && clip.name != only_clip) continue;
    body += "\nclip " + clip.name + "\n";
    for (const ArtFrame& frame : clip.frames) {
      const FrameBox box = BoxOf(frame);
      // The printed rows start at the box's corner, so the pivot is moved with them: pivot 1 with
      // left -2 prints as 3.
      body += "frame delay=" + std::to_string(frame.delay) +
              " pivot=" + std::to_string(int64_t{frame.pivotX} - box.left) + "," +
              std::to_string(int64_t{frame.pivotY} - box.top);
      if (!frame.event.empty()) body += " event=" + frame.event;
      body += "\n";
      const size_t cells = static_cast<size_t>(box.width) * static_cast<size_t>(box.height);
      // Has to come before the arrays are made, which keeps them to at most 1024 * 1024 entries.
      if (box.width > kMaxPrintedSide || box.height > kMaxPrintedSide) {
        body += "# this frame spans " + std::to_string(box.width) + "x" + std::to_string(box.height) +
                " cells: too large to print\n";
        continue;
      }
      std::vector<char32_t> glyphs(cells, U' ');
      std::vector<char32_t> colors(cells, U' ');
      std::vector<bool> taken(cells, false);
      for (const ArtCell& c : frame.cells) {
        // In range for each cell, because BoxOf took all of them in.
        const size_t at = static_cast<size_t>(c.y - box.top) * box.width + static_cast<size_t>(c.x - box.left);
        if (taken[at]) continue;  // the first cell naming a place is the one seen
        taken[at] = true;
        glyphs[at] = PrintedGlyph(c.glyph);
        if (glyphs[at] == U' ') glyphs[at] = kDarkShade;  // a drawn blank, not an empty cell
        colors[at] = key_of(c.color);
      }
      std::string glyph_rows, color_rows;
      bool any_color = false;
      for (int32_t y = 0; y < box.height; ++y) {
        glyph_rows += '|';
        color_rows += ':';
        for (int32_t x = 0; x < box.width; ++x) {
          const size_t at = static_cast<size_t>(y) * box.width + x;
          engine::append_utf8(glyph_rows, glyphs[at]);
          engine::append_utf8(color_rows, colors[at]);
          any_color = any_color || colors[at] != U' ';
        }
        glyph_rows += "|\n";
        color_rows += ":\n";
      }
      body += glyph_rows;
      // A space in a colour row means no colour, so a frame without any colour prints its glyph
      // rows alone.
      if (any_color) body += color_rows;
    }
  }
  std::string out = "# motion art written by kel motion show\n";
  for (const auto& [key, color] : palette) {
    out += "color ";
    engine::append_utf8(out, key);
    out += " " + color + "\n";
  }
  return out + body;
}

std::string ArtSummary(const Art& art) {
  std::string out = std::to_string(art.clips.size()) + (art.clips.size() == 1 ? " clip\n" : " clips\n");
  size_t name_width = 4;
  for (const ArtClip& clip : art.clips) name_width = std::max(name_width, clip.name.size());
  for (size_t i = 0; i < art.clips.size(); ++i) {
    const ArtClip& clip = art.clips[i];
    // Width and height are the largest found separately, so frames of 10x2 and 4x6 are reported as
    // 10x6.
    int32_t width = 0, height = 0;
    int64_t total = 0;
    size_t events = 0, cells = 0;
    for (const ArtFrame& frame : clip.frames) {
      const FrameBox box = BoxOf(frame);
      width = std::max(width, box.width);
      height = std::max(height, box.height);
      total += frame.delay;
      events += frame.event.empty() ? 0 : 1;
      cells += frame.cells.size();
    }
    std::string name = clip.name;
    name.resize(name_width, ' ');
    out += "  " + std::to_string(i) + "  " + name + "  " + std::to_string(clip.frames.size()) +
           (clip.frames.size() == 1 ? " frame " : " frames") + "  " + std::to_string(width) + "x" +
           std::to_string(height) + " cells  " + std::to_string(total) + " ms  " + std::to_string(cells) + " glyphs  " +
           std::to_string(events) + (events == 1 ? " event" : " events") + "\n";
  }
  return out;
}

}  // namespace kel::motion
