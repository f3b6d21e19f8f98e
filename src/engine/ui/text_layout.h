// Lays UTF-16 text into character cells: one glyph per cell (or two for a wide glyph, when the
// settings allow them), rich-text colour tags, line breaks,
// word wrapping or overflow, truncation, alignment inside a box of whole cells. Reuses its
// buffers, so laying out text of the same size again allocates nothing.
//
// Tags (when rich text is on): <color=#RRGGBB>, <color=#RRGGBBAA>, <color=#RGB>, <color=name>,
// <#RRGGBB> and </color> (a stack: closing restores the colour before); <br> breaks the line;
// <b> <i> <u> <s> <size=...> and their closings are accepted and change nothing on the cell
// raster. Anything else in angle brackets is shown as written.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/base/math.h"

namespace engine {

class FontAsset;
class TextGrid;

enum class TextAnchor : int32_t {
  UpperLeft = 0,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};
enum class HorizontalWrapMode : int32_t { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode : int32_t { Truncate = 0, Overflow = 1 };

struct TextSettings {
  bool richText = true;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  Color32 color{};
  const FontAsset* font = nullptr;  // nullptr: the default font
  int columns = 0;                  // box width in cells; 0 or less: no wrapping, alignment against width 0
  int rows = 0;                     // box height in cells
  // East Asian wide glyphs of the basic plane (CJK, kana, Hangul, full-width forms) that the font
  // has take two cells. Off: every code unit takes one cell and a
  // wide glyph shows as the missing glyph, so grids of cells (the ASCII renderer's) never shift.
  bool wideGlyphs = false;
  bool operator==(const TextSettings&) const = default;
};

// One visible glyph: its cell relative to the box's upper-left cell (row 0 at the top; may be
// negative or past the box when text overflows), the glyph and its colour, and the cells it
// takes from its column on (2 for a wide glyph). Spaces are not listed.
struct TextGlyph {
  int32_t column;
  int32_t row;
  char32_t glyph;
  Color32 color;
  int32_t columns = 1;
};

class TextLayout {
 public:
  // Lays out `units` (UTF-16 code units; the int32 form holds one code unit per entry, values
  // outside 0..0xFFFF are shown as the missing glyph).
  void layout(std::span<const char16_t> units, const TextSettings& settings);
  void layout(std::span<const int32_t> units, const TextSettings& settings);
  // Lays out the text `grid` stands for from its cells, without reading code units: the same
  // glyphs as layout() of that text. False, with nothing laid out, when the grid's text is more
  // than its cells or a cell does not read as a colour tag (the caller lays out the text then).
  bool layout(const TextGrid& grid, const TextSettings& settings);

  const std::vector<TextGlyph>& glyphs() const { return glyphs_; }
  int lineCount() const { return line_count_; }  // lines after wrapping, before truncation
  int widestLine() const { return widest_; }     // in cells, before alignment

 private:
  struct Item {
    char32_t glyph;  // '\n' for a line break
    Color32 color;
    int32_t columns = 1;
  };
  struct Line {
    int32_t begin, end;  // items
    int32_t width;       // cells
  };
  template <class Unit>
  void parse(std::span<const Unit> units, const TextSettings& settings);
  void finish(const TextSettings& settings);
  // The grid's items for finish(); false as layout(grid) is.
  bool grid_items(const TextGrid& grid, const TextSettings& settings);

  std::vector<Item> items_;
  std::vector<Line> lines_;
  std::vector<Color32> colors_;
  std::vector<TextGlyph> glyphs_;
  int line_count_ = 0;
  int widest_ = 0;
};

}  // namespace engine
