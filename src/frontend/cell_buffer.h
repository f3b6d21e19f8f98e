// A screen of character cells: one glyph, a foreground and a background colour per cell
// (0xRRGGBB). The compositor fills it; frontends show it, diff it or write it to a file. A glyph
// two columns wide (East Asian wide) takes its cell and the next, which holds kWideTail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kel::frontend {

// The glyph of the right half of a two-column glyph standing in the cell to its left. Not a
// character (past the last code point).
inline constexpr char32_t kWideTail = 0x110000;

struct Cell {
  char32_t glyph = U' ';
  uint32_t fg = 0xFFFFFF;
  uint32_t bg = 0x000000;
  bool operator==(const Cell&) const = default;
};

class CellBuffer {
 public:
  CellBuffer() = default;
  CellBuffer(int width, int height) { resize(width, height); }

  // Sizes the buffer, every cell blank (a space on black).
  void resize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  Cell& at(int x, int y) { return cells_[static_cast<size_t>(y) * static_cast<size_t>(width_) + x]; }
  const Cell& at(int x, int y) const { return cells_[static_cast<size_t>(y) * static_cast<size_t>(width_) + x]; }
  std::vector<Cell>& cells() { return cells_; }
  const std::vector<Cell>& cells() const { return cells_; }
  bool operator==(const CellBuffer&) const = default;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<Cell> cells_;
};

// The glyph a cell shows, the one rule every writer of cells follows: a two-column glyph only
// when its tail cell follows it (else '?'); a tail (kWideTail) only after its glyph (else a
// space); any other glyph that is not exactly one column wide, and control characters, as '?'.
// Nothing else reaches a terminal or a file, so no text can move the cursor.
char32_t shown_glyph(const CellBuffer& buffer, int x, int y);

}  // namespace kel::frontend
