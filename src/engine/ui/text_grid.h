// A label's text kept as a grid of cells instead of code units, for text in the fixed cell layout
// of a rich-text grid: rows of `columns` cells of 16 code units, "<color=#" + six colour digits +
// ">" + one glyph, each row followed by one 16-unit block that is never written. A frame is made
// from its template (the text the grid was made from, shared and never changed) by writing cells'
// digits and glyphs; the label lays the cells out without parsing, and builds the code units the
// grid stands for only when someone reads its text.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"

namespace engine {

// One cell as the layout needs it, in 8 bytes: a write is one store. Hexadecimal digits are kept
// as their value and their letters' case, which gives back the very units written.
struct TextGridCell {
  uint8_t r, g, b;  // the six digits' colour (meaningless when !hex)
  uint8_t lower;    // bit k: digit k is a lower-case letter
  char16_t glyph;   // code unit 15
  uint8_t hex;      // all six digits are hexadecimal: units 0-14 read as one colour tag
  uint8_t own;      // not hex, and written: the digits are kept beside the cells (TextGrid)
};
class TextGridTemplate {
 public:
  static constexpr int32_t kCellUnits = 16;

  // `rows` rows of `columns` cells read from `units`, which must hold them (the caller checks:
  // 16 * (rows * (columns + 1) - 1) units at least).
  TextGridTemplate(std::u16string_view units, int32_t columns, int32_t rows);

  std::u16string_view units() const { return units_; }
  int32_t columns() const { return columns_; }
  int32_t rows() const { return rows_; }
  std::span<const TextGridCell> cells() const { return cells_; }
  // True when the text is nothing but the grid, every cell opening with "<color=#" and closing its
  // tag with '>', every row-end block a colour tag and a line break (the last one may be
  // missing): then a layout may read the cells instead of parsing the text.
  bool cellsOnly() const { return cells_only_; }
  // The lines the text breaks into when no glyph breaks one: the rows, and an empty one after a
  // final row-end block.
  int32_t lineCount() const { return line_count_; }

 private:
  std::u16string units_;
  int32_t columns_ = 0, rows_ = 0;
  std::vector<TextGridCell> cells_;
  bool cells_only_ = false;
  int32_t line_count_ = 0;
};

class TextGrid {
 public:
  // Every cell as the template has it (the template's size; allocates only when it grows).
  void Reset(std::shared_ptr<const TextGridTemplate> from);

  // Writes the cell at column x, row y: six colour digits and the glyph. The caller keeps the cell
  // inside the grid.
  void Set(int32_t x, int32_t y, char16_t glyph, const char16_t (&digits)[6]) {
    const size_t i = static_cast<size_t>(y) * static_cast<size_t>(columns_) + static_cast<size_t>(x);
    TextGridCell c;
    if (Decode(digits, c)) {
      c.own = 0;
    } else {
      std::copy_n(digits, 6, digits_.data() + 6 * i);
      c.own = 1;
    }
    c.glyph = glyph;
    cells_[i] = c;
  }
  // Writes the cell when its six digits (code units, or int32 values of them) are all
  // hexadecimal; false, writing nothing, when they are not.
  template <class Digit>
  bool SetIfHex(int32_t x, int32_t y, char16_t glyph, const Digit* digits) {
    TextGridCell c;
    if (!Decode(digits, c)) return false;
    c.glyph = glyph;
    c.own = 0;
    cells_[static_cast<size_t>(y) * static_cast<size_t>(columns_) + static_cast<size_t>(x)] = c;
    return true;
  }
  // Writes a cell whose digits were decoded beforehand (Decode returned true for them).
  void Put(int32_t x, int32_t y, const TextGridCell& cell) {
    cells_[static_cast<size_t>(y) * static_cast<size_t>(columns_) + static_cast<size_t>(x)] = cell;
  }
  void SetGlyph(int32_t x, int32_t y, char16_t glyph) {
    cells_[static_cast<size_t>(y) * static_cast<size_t>(columns_) + static_cast<size_t>(x)].glyph = glyph;
  }

  // Null before the first Reset.
  const TextGridTemplate* gridTemplate() const { return template_.get(); }
  std::span<const TextGridCell> cells() const { return cells_; }
  // The code units the grid stands for: their count, one of them, all of them.
  size_t size() const { return template_ ? template_->units().size() : 0; }
  char16_t unit(size_t i) const;
  void WriteUnits(std::u16string& out) const;

  // Reads six digits into `c`'s colour, case and hex flag; false when they are not all hexadecimal.
  template <class Digit>
  static bool Decode(const Digit* digits, TextGridCell& c) {
    const uint32_t d0 = static_cast<uint32_t>(digits[0]), d1 = static_cast<uint32_t>(digits[1]),
                   d2 = static_cast<uint32_t>(digits[2]), d3 = static_cast<uint32_t>(digits[3]),
                   d4 = static_cast<uint32_t>(digits[4]), d5 = static_cast<uint32_t>(digits[5]);
    // One range test for all six, then six independent lookups.
    if ((d0 | d1 | d2 | d3 | d4 | d5) >= 128) {
      c.hex = 0;
      return false;
    }
    const uint32_t n0 = kNibbles[d0], n1 = kNibbles[d1], n2 = kNibbles[d2], n3 = kNibbles[d3], n4 = kNibbles[d4],
                   n5 = kNibbles[d5];
    const uint32_t all = n0 | n1 | n2 | n3 | n4 | n5;
    c.r = static_cast<uint8_t>((n0 & 15) << 4 | (n1 & 15));
    c.g = static_cast<uint8_t>((n2 & 15) << 4 | (n3 & 15));
    c.b = static_cast<uint8_t>((n4 & 15) << 4 | (n5 & 15));
    c.lower = static_cast<uint8_t>((n0 >> 4 & 1) | (n1 >> 3 & 2) | (n2 >> 2 & 4) | (n3 >> 1 & 8) | (n4 & 16) |
                                   (n5 << 1 & 32));
    c.hex = (all & kNotHex) == 0;
    return c.hex;
  }
  // The digit k of a hex cell.
  static char16_t Digit(const TextGridCell& c, int k) {
    const uint32_t rgb = uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b;
    const uint32_t n = rgb >> (20 - 4 * k) & 15;
    if (n < 10) return static_cast<char16_t>('0' + n);
    return static_cast<char16_t>((c.lower >> k & 1 ? 'a' : 'A') + n - 10);
  }

 private:
  // A digit's value (bits 0-3), whether it is a lower-case letter (bit 4), or kNotHex.
  static constexpr uint32_t kNotHex = 0x100;
  static constexpr auto kNibbles = [] {
    std::array<uint16_t, 128> t{};
    for (uint32_t c = 0; c < 128; ++c) {
      t[c] = static_cast<uint16_t>(c >= '0' && c <= '9'   ? c - '0'
                                   : c >= 'a' && c <= 'f' ? (c - 'a' + 10) | 0x10
                                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                          : kNotHex);
    }
    return t;
  }();

  std::shared_ptr<const TextGridTemplate> template_;
  int32_t columns_ = 0;
  std::vector<TextGridCell> cells_;
  std::vector<char16_t> digits_;  // six per cell; read only where a cell is `own`
};

}  // namespace engine
