// The glyph grid inside a rich-text template: the template's UTF-16 code units, the working frame
// rebuilt every frame, and SetGridElement, which writes one cell's colour digits and glyph. A row
// is xAmount cells of 16 code units plus one 16-unit block that is never written:
//   units 0-7 "<color=#", 8-13 the RRGGBB digits, 14 ">", 15 the glyph.
// The frame is kept as cells (engine::TextGrid), which the label lays out without parsing them
// and turns into code units only when they are read; a value written that is not a code unit
// (outside 0..0xFFFF) becomes U+FFFD, as the label would show it.
#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/text_grid.h"

namespace engine {
class Text;
}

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
    const char16_t digits[6] = {Unit(c1), Unit(c2), Unit(c3), Unit(c4), Unit(c5), Unit(c6)};
    frame_.Set(x, y, Unit(val), digits);
  }
  // SetGridElement when the six digits are hexadecimal; false, writing nothing, when they are not.
  bool SetGridElementIfHex(int32_t x, int32_t y, int32_t val, const int32_t* digits) {
    return frame_.SetIfHex(x, y, Unit(val), digits);
  }
  // Writes a cell decoded beforehand (its digits hexadecimal, engine::TextGrid::Decode).
  void PutCell(int32_t x, int32_t y, const engine::TextGridCell& cell) { frame_.Put(x, y, cell); }
  // Writes only the glyph; the cell keeps the colour it has.
  void SetGridGlyph(int32_t x, int32_t y, int32_t val) { frame_.SetGlyph(x, y, Unit(val)); }

  // Copies the template over the working copy.
  void ResetFromTemplate();
  // Hands this frame to `label` as its text (engine::Text::TakeGrid). The working copy then holds
  // no particular frame until the next ResetFromTemplate.
  void HandTo(engine::Text& label);

  // The grid's size as writes may use it: xAmount by the rows the template holds.
  int32_t columns() const { return xAmount_; }
  int32_t rows() const { return rows_; }

  // The working copy's code units, read through the cells (a view: it follows later writes).
  class Units {
   public:
    class iterator {
     public:
      using iterator_category = std::input_iterator_tag;
      using value_type = char16_t;
      using difference_type = std::ptrdiff_t;
      using pointer = void;
      using reference = char16_t;
      iterator(const engine::TextGrid* grid, size_t i) : grid_(grid), i_(i) {}
      char16_t operator*() const { return grid_->unit(i_); }
      iterator& operator++() {
        ++i_;
        return *this;
      }
      iterator operator++(int) {
        iterator was = *this;
        ++i_;
        return was;
      }
      bool operator==(const iterator& o) const { return i_ == o.i_; }

     private:
      const engine::TextGrid* grid_;
      size_t i_;
    };
    explicit Units(const engine::TextGrid* grid) : grid_(grid) {}
    size_t size() const { return grid_->size(); }
    char16_t operator[](size_t i) const { return grid_->unit(i); }
    iterator begin() const { return {grid_, 0}; }
    iterator end() const { return {grid_, size()}; }

   private:
    const engine::TextGrid* grid_;
  };
  Units renderChars() const { return Units(&frame_); }
  // All of the working copy's code units at once.
  void WriteRenderChars(std::u16string& out) const { frame_.WriteUnits(out); }
  std::span<const char16_t> clearChars() const {
    const std::u16string_view u = template_ ? template_->units() : std::u16string_view();
    return {u.data(), u.size()};
  }

  static char16_t Unit(int32_t v) { return static_cast<uint32_t>(v) <= 0xFFFF ? static_cast<char16_t>(v) : u'\uFFFD'; }

 private:
  int32_t xAmount_ = 0;
  int32_t rows_ = 0;
  std::shared_ptr<const engine::TextGridTemplate> template_;
  engine::TextGrid frame_;
};

// A template of `xAmount` x `yAmount` blank cells, each "<color=#FFFFFF> " and each row ended by
// "<color=#FFFFFF>\n": what a label holds before the first frame is drawn into it.
std::u16string BlankTemplate(int32_t xAmount, int32_t yAmount);

// Copies `count` code units. A plain loop of 64-byte steps: glibc's memcpy is known to take a slow
// path for copies of tens to hundreds of KiB on some of these machines, and the grid copy is one
// of those every frame (bench/ascii_render.cpp measures both).
void CopyUnits(const char16_t* from, char16_t* to, size_t count);

}  // namespace kel::ascii
