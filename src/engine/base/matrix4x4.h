// A 4 x 4 float matrix for scene transforms and bone matrices: rows and columns as written
// (m[row][column]), points as columns (p' = M p), so the translation is the last column.
#pragma once

#include <array>

#include "engine/base/math.h"

namespace engine {

struct Quaternion {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr bool operator==(const Quaternion&) const = default;
};

struct Matrix4x4 {
  std::array<std::array<float, 4>, 4> m{};

  static constexpr Matrix4x4 identity() {
    Matrix4x4 r;
    for (int i = 0; i < 4; ++i) r.m[i][i] = 1;
    return r;
  }
  // Translation, then rotation, then scale applied to a point: T * R * S.
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);

  Matrix4x4 operator*(const Matrix4x4& o) const;
  bool operator==(const Matrix4x4&) const = default;
  // The point transformed by the upper three rows (the affine part).
  Vector3 MultiplyPoint3x4(Vector3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
  }
  // The general inverse; the zero matrix when this one is singular.
  Matrix4x4 inverse() const;
};

}  // namespace engine
