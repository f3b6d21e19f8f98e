/*
 * Resizing clamps negative sizes to zero and blanks the whole grid, keeping no old content.
 */
#include "frontend/cell_buffer.h"

#include <algorithm>

namespace kel::frontend {

void CellBuffer::resize(int width, int height) {
  width_ = std::max(0, width);
  height_ = std::max(0, height);
  cells_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), Cell{});
}

}  // namespace kel::frontend
