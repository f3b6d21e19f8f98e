#include "engine/ui/cell_rows.h"

#include <cmath>

namespace engine {

float SnapToCellEdge(float y) { return 2.0f * std::ceil((y - 1.0f) * 0.5f); }

CellRowSnap CellRowSnap::Of(float yMin, float yMax) {
  CellRowSnap s;
  if (!std::isfinite(yMin) || !std::isfinite(yMax) || !(yMax - yMin >= 2)) return s;
  // Each edge moves by less than a unit either way, so a rectangle of two units or more keeps
  // a positive height.
  const float lo = SnapToCellEdge(yMin), hi = SnapToCellEdge(yMax);
  if (!(hi > lo)) return s;
  s.scale_ = (hi - lo) / (yMax - yMin);
  s.offset_ = lo - yMin * s.scale_;
  if (!std::isfinite(s.scale_) || !std::isfinite(s.offset_) || s.scale_ <= 0) return CellRowSnap{};
  return s;
}

}  // namespace engine
