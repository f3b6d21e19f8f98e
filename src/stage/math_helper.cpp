#include "stage/math_helper.h"

#include <algorithm>

bool MathHelper::IsLineIntersectRectangle(float linePointX1, float linePointY1, float linePointX2, float linePointY2,
                                          float rectangleLeftTopX, float rectangleLeftTopY, float rectangleRightBottomX,
                                          float rectangleRightBottomY) {
  // side(u, v) = a + p u + q v: its sign tells on which side of the segment's line (u, v) lies.
  const float a = linePointX1 * linePointY2 - linePointY1 * linePointX2;
  const float p = linePointY1 - linePointY2;
  const float q = linePointX2 - linePointX1;
  auto side = [&](float u, float v) { return a + p * u + q * v; };
  auto straddle = [](float s, float t) { return (s >= 0 && t <= 0) || (s <= 0 && t >= 0); };

  // The line meets the rectangle when two opposite corners lie on different sides of it (or on it).
  if (!straddle(side(rectangleLeftTopX, rectangleLeftTopY), side(rectangleRightBottomX, rectangleRightBottomY)) &&
      !straddle(side(rectangleLeftTopX, rectangleRightBottomY), side(rectangleRightBottomX, rectangleLeftTopY))) {
    return false;
  }
  // The segment is then outside only when both ends are past one side of the rectangle.
  const float minX = std::min(rectangleLeftTopX, rectangleRightBottomX);
  const float maxX = std::max(rectangleLeftTopX, rectangleRightBottomX);
  const float minY = std::min(rectangleLeftTopY, rectangleRightBottomY);
  const float maxY = std::max(rectangleLeftTopY, rectangleRightBottomY);
  if (linePointX1 < minX && linePointX2 < minX) return false;
  if (linePointX1 > maxX && linePointX2 > maxX) return false;
  if (linePointY1 > maxY && linePointY2 > maxY) return false;
  if (linePointY1 < minY && linePointY2 < minY) return false;
  return true;
}
