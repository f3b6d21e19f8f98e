// Geometric tests for the game scripts.
#pragma once

class MathHelper {
 public:
  // Whether the segment (x1, y1)-(x2, y2) touches the axis-aligned rectangle spanned by the two
  // corners, given in either order; touching counts.
  static bool IsLineIntersectRectangle(float linePointX1, float linePointY1, float linePointX2, float linePointY2,
                                       float rectangleLeftTopX, float rectangleLeftTopY, float rectangleRightBottomX,
                                       float rectangleRightBottomY);
};
