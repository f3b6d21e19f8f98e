// Rectangles' vertical edges on cell edges: the rounding rule and the map it gives a rectangle.
#include "engine/ui/cell_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct EdgeCase {
  float y, edge;
};
const EdgeCase kEdges[] = {
    {34, 34}, {33, 32}, {35, 34}, {34.9f, 34}, {35.1f, 36}, {33.01f, 34},
    {0, 0},   {1, 0},   {-1, -2}, {-0.5f, 0},  {79, 78},    {80, 80},
};

TEST(CellRows, AnEdgeGoesToTheNearestCellEdgeAndHalfwayDown) {
  for (const auto& c : kEdges) EXPECT_EQ(engine::SnapToCellEdge(c.y), c.edge) << c.y;
}

struct SnapCase {
  float y0, y1;    // laid out
  float to0, to1;  // on the screen
};
const SnapCase kSnaps[] = {
    {33, 35, 32, 34},                          // a centred button two units tall on an even number of rows
    {32, 34, 32, 34},                          // already on cell edges
    {1, 14, 0, 14},                            // only the lower edge moves
    {33.5f, 36.5f, 34, 36}, {34, 35, 34, 35},  // thinner than a cell: as laid out
    {33, 34.9f, 33, 34.9f},
};

TEST(CellRows, ARectangleAtLeastACellTallHasItsEdgesOnCellEdges) {
  for (const auto& c : kSnaps) {
    const auto snap = engine::CellRowSnap::Of(c.y0, c.y1);
    EXPECT_FLOAT_EQ(snap.Apply(c.y0), c.to0) << c.y0 << ".." << c.y1;
    EXPECT_FLOAT_EQ(snap.Apply(c.y1), c.to1) << c.y0 << ".." << c.y1;
    // Back from the screen to the layout: where a hit test looks.
    const float mid = (c.to0 + c.to1) / 2;
    EXPECT_NEAR(snap.Apply(snap.Unapply(mid)), mid, 1e-4f);
  }
}

TEST(CellRows, EdgesThatAreNotFiniteOrReversedLeaveTheRectangleAsLaidOut) {
  const float inf = std::numeric_limits<float>::infinity(), nan = std::nanf("");
  const float cases[][2] = {{nan, 10}, {0, nan}, {-inf, 10}, {0, inf}, {10, 0}, {3, 3}};
  for (const auto& c : cases) EXPECT_TRUE(engine::CellRowSnap::Of(c[0], c[1]).identity()) << c[0] << ".." << c[1];
}

}  // namespace
