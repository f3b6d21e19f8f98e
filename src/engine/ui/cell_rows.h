// Where drawn rectangles meet the cell grid. A cell is two units tall and the screen is a whole
// number of cells, so rows begin at even units (y upwards from the lower edge). Pointers arrive
// at cell centres: a rectangle whose lower or upper edge fell in the middle of a row would draw a
// half cell no click can reach. So drawing and hit tests both move each rectangle's vertical
// edges to cell edges with the one rule here, stretching what lies between.
#pragma once

#include "engine/base/math.h"

namespace engine {

// The cell edge nearest to `y`; a point halfway between two (an odd y) goes to the lower one.
// Labels place their rows by the same rule.
float SnapToCellEdge(float y);

// The vertical map of one rectangle from its layout to the screen: its lower and upper edges at
// the cell edges nearest to them, the points between stretched linearly. A rectangle less than a
// cell tall (a thin line, whose edges could meet) or with edges that are not finite stays as
// laid out.
class CellRowSnap {
 public:
  CellRowSnap() = default;
  static CellRowSnap Of(float yMin, float yMax);
  static CellRowSnap Of(const Rect& screen) { return Of(screen.yMin(), screen.yMax()); }

  // Layout -> screen, and back (where a screen point lies in the rectangle's layout).
  float Apply(float y) const { return y * scale_ + offset_; }
  float Unapply(float y) const { return (y - offset_) / scale_; }
  Vector2 Apply(Vector2 p) const { return {p.x, Apply(p.y)}; }
  Vector2 Unapply(Vector2 p) const { return {p.x, Unapply(p.y)}; }
  Rect Apply(const Rect& r) const { return Rect::MinMaxRect(r.xMin(), Apply(r.yMin()), r.xMax(), Apply(r.yMax())); }
  bool identity() const { return scale_ == 1 && offset_ == 0; }

 private:
  float scale_ = 1, offset_ = 0;
};

}  // namespace engine
