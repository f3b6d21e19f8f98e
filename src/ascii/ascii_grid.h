// The glyph grid inside a rich-text template: the template's code units (one int32 each), the
// working copy rebuilt every frame, and SetGridElement, which writes one cell's colour digits and
// glyph. A row is xAmount cells of 16 code units plus one 16-unit block that is never written:
//   units 0-7 "<color=#", 8-13 the RRGGBB digits, 14 ">", 15 the glyph.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace ascii {

class ASCIIGrid {
 public:
  static constexpr int32_t kCellUnits = 16;

  // Takes `units` as the template (each code unit becomes its numeric value) and sizes the working
  // copy to match. Returns false, and keeps the usable rows to those the template holds whole, when
  // the template is shorter than the xAmount x yAmount grid needs.
  bool SetTemplate(std::u16string_view units, int32_t xAmount, int32_t yAmount);

  // Writes the cell at column x, row y (row 0 at the top): its six colour digits and its glyph.
  // The caller keeps 0 <= x < columns() and 0 <= y < rows().
  void SetGridElement(int32_t x, int32_t y, int32_t val, int32_t c1, int32_t c2, int32_t c3, int32_t c4, int32_t c5,
                      int32_t c6) {
    int32_t* cell = renderChars_.data() + kCellUnits * (x + y * (xAmount_ + 1));
    cell[8] = c1;
    cell[9] = c2;
    cell[10] = c3;
    cell[11] = c4;
    cell[12] = c5;
    cell[13] = c6;
    cell[15] = val;
  }
  // Writes only the glyph; the cell keeps the colour it has.
  void SetGridGlyph(int32_t x, int32_t y, int32_t val) {
    renderChars_[kCellUnits * (x + y * (xAmount_ + 1)) + 15] = val;
  }

  // Copies the template over the working copy.
  void ResetFromTemplate();

  // The grid's size as writes may use it: xAmount by the rows the template holds.
  int32_t columns() const { return xAmount_; }
  int32_t rows() const { return rows_; }
  std::span<const int32_t> renderChars() const { return renderChars_; }
  std::span<const int32_t> clearChars() const { return clearChars_; }

 private:
  int32_t xAmount_ = 0;
  int32_t rows_ = 0;
  std::vector<int32_t> clearChars_;
  std::vector<int32_t> renderChars_;
};

// Copies `count` int32 values. A plain loop: on these machines glibc's memcpy takes a slow path
// for copies of tens to hundreds of KiB, and the grid copy is one of those every frame.
void CopyInt32(const int32_t* from, int32_t* to, size_t count);

}  // namespace ascii
