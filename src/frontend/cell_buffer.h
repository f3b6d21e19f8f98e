// A screen of character cells: one glyph, a foreground and a background colour per cell
// (0xRRGGBB). The compositor fills it; frontends show it, diff it or write it to a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kel::frontend {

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

}  // namespace kel::frontend
