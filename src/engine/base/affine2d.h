// A 2D affine transform (rotation, scale, translation) for the UI tree: maps a RectTransform's
// local space to the screen's pixel space and back.
#pragma once

#include <cmath>

#include "engine/base/math.h"

namespace engine {

struct Affine2D {
  // | a c tx |
  // | b d ty |
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine2D identity() { return {}; }
  // Translation * rotation (degrees, counter-clockwise) * scale.
  static Affine2D trs(Vector2 position, float degrees, Vector2 scale) {
    Affine2D m;
    if (degrees == 0) {
      m.a = scale.x;
      m.d = scale.y;
    } else {
      const float r = degrees * 3.14159265358979f / 180.0f;
      const float cs = std::cos(r), sn = std::sin(r);
      m.a = cs * scale.x;
      m.b = sn * scale.x;
      m.c = -sn * scale.y;
      m.d = cs * scale.y;
    }
    m.tx = position.x;
    m.ty = position.y;
    return m;
  }

  Vector2 apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine2D operator*(const Affine2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  float determinant() const { return a * d - b * c; }
  bool invertible() const { return std::fabs(determinant()) > 1e-12f; }
  // The inverse; the identity when the transform collapses space (a zero scale).
  Affine2D inverse() const {
    const float det = determinant();
    if (std::fabs(det) <= 1e-12f) return {};
    const float inv = 1.0f / det;
    Affine2D m;
    m.a = d * inv;
    m.b = -b * inv;
    m.c = -c * inv;
    m.d = a * inv;
    m.tx = -(m.a * tx + m.c * ty);
    m.ty = -(m.b * tx + m.d * ty);
    return m;
  }
  // True when the transform keeps axis-aligned rectangles axis-aligned (no rotation or shear).
  bool axis_aligned() const { return b == 0 && c == 0; }
};

}  // namespace engine
