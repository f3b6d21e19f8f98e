// Where a character cell is on the screen raster: frontends place pointer events at the centre of
// the cell they arrived in (UI units, origin at the lower left, y up).
#pragma once

#include "engine/base/math.h"
#include "engine/object/frontend.h"

namespace kel::frontend {

inline engine::Vector2 cell_centre(engine::ScreenSize size, int column, int row) {
  const float height = static_cast<float>(size.rows * 2);
  return {static_cast<float>(column) + 0.5f, height - static_cast<float>(2 * row + 1)};
}

}  // namespace kel::frontend
