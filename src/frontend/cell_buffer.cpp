/*
 * Sizes the grid of cells and decides, from a cell and its neighbour, which glyph may be written
 * out.
 */
#include "frontend/cell_buffer.h"

#include <algorithm>

#include "engine/base/char_width.h"

namespace kel::frontend {

void CellBuffer::resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  cells_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Cell{});
}

char32_t shown_glyph(const CellBuffer& b, int x, int y) {
  const char32_t g = b.at(x, y).glyph;
  if (g == kWideTail) {
    return x > 0 && engine::glyph_columns(b.at(x - 1, y).glyph) == 2 ? kWideTail : U' ';
  }
  const int columns = engine::glyph_columns(g);
  // With width 80, a wide glyph at x = 79 has no cell for its tail and becomes '?'.
  if (columns == 2) return x + 1 < b.width() && b.at(x + 1, y).glyph == kWideTail ? g : U'?';
  return columns == 1 ? g : U'?';
}

}  // namespace kel::frontend
