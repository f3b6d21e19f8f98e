// The glyph grid inside a rich-text template: the template's UTF-16 code units, the working copy
// rebuilt every frame, and SetGridElement, which writes one cell's colour digits and glyph. A row
// is xAmount cells of 16 code units plus one 16-unit block that is never written:
//   units 0-7 "<color=#", 8-13 the RRGGBB digits, 14 ">", 15 the glyph.
// The grid is kept in 16-bit units, the label's own form, so handing it over is a plain copy; a
// value written that is not a code unit (outside 0..0xFFFF) becomes U+FFFD, as the label would
// show it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kel::ascii {

class ASCIIGrid {
 public:
  static constexpr int32_t kCellUnits = 16;

  // Takes `units` as the template and sizes the working
  // copy to match. Returns false, and keeps the usable rows to those the template holds whole, when
  // the template is shorter than the xAmount x yAmount grid needs.
  bool SetTemplate(std::u16string_view units, int32_t xAmount, int32_t yAmount);

  // Writes the cell at column x, row y (row 0 at the top): its six colour digits and its glyph.
  // The caller keeps 0 <= x < columns() and 0 <= y < rows().
  void SetGridElement(int32_t x, int32_t y, int32_t val, int32_t c1, int32_t c2, int32_t c3, int32_t c4, int32_t c5,
                      int32_t c6) {
    char16_t* cell = renderChars_.data() + kCellUnits * (x + y * (xAmount_ + 1));
    cell[8] = Unit(c1);
    cell[9] = Unit(c2);
    cell[10] = Unit(c3);
    cell[11] = Unit(c4);
    cell[12] = Unit(c5);
    cell[13] = Unit(c6);
    cell[15] = Unit(val);
  }
  // Writes only the glyph; the cell keeps the colour it has.
  void SetGridGlyph(int32_t x, int32_t y, int32_t val) {
    renderChars_[kCellUnits * (x + y * (xAmount_ + 1)) + 15] = Unit(val);
  }

  // Copies the template over the working copy.
  void ResetFromTemplate();

  // The grid's size as writes may use it: xAmount by the rows the template holds.
  int32_t columns() const { return xAmount_; }
  int32_t rows() const { return rows_; }
  std::span<const char16_t> renderChars() const { return renderChars_; }
  std::span<const char16_t> clearChars() const { return clearChars_; }

  static char16_t Unit(int32_t v) { return static_cast<uint32_t>(v) <= 0xFFFF ? static_cast<char16_t>(v) : u'\uFFFD'; }

 private:
  int32_t xAmount_ = 0;
  int32_t rows_ = 0;
  std::vector<char16_t> clearChars_;
  std::vector<char16_t> renderChars_;
};

// A template of `xAmount` x `yAmount` blank cells, each "<color=#FFFFFF> " and each row ended by
// "<color=#FFFFFF>\n": what a label holds before the first frame is drawn into it.
std::u16string BlankTemplate(int32_t xAmount, int32_t yAmount);

// Copies `count` code units. A plain loop of 64-byte steps: glibc's memcpy is known to take a slow
// path for copies of tens to hundreds of KiB on some of these machines, and the grid copy is one
// of those every frame (bench/ascii_render.cpp measures both).
void CopyUnits(const char16_t* from, char16_t* to, size_t count);

}  // namespace kel::ascii
