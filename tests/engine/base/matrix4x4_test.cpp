// Matrices: TRS places points as translation, rotation and scale do; the inverse undoes it.
#include "engine/base/matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

// Builds a unit quaternion in x, y, z, w order from half the angle: a quarter turn gives z and w
// of about 0.7071 each.
Quaternion about_z(float radians) { return {0, 0, std::sin(radians / 2), std::cos(radians / 2)}; }

TEST(Matrix4x4, TrsMovesAPointByScaleThenRotationThenTranslation) {
  struct Case {
    Vector3 t;
    Quaternion r;
    Vector3 s, point, expected;
  };
  const float quarter = 3.14159265f / 2;
  // The last row fixes the order: scale takes (1, 0, 0) to (2, 0, 0), the turn to (0, 2, 0), the
  // translation to (5, 2, 0). Translating before turning would give (0, 7, 0).
  const Case cases[] = {
      {{1, 2, 3}, {}, {1, 1, 1}, {0, 0, 0}, {1, 2, 3}},
      {{0, 0, 0}, about_z(quarter), {1, 1, 1}, {1, 0, 0}, {0, 1, 0}},
      {{0, 0, 0}, {}, {2, 3, 4}, {1, 1, 1}, {2, 3, 4}},
      {{5, 0, 0}, about_z(quarter), {2, 2, 2}, {1, 0, 0}, {5, 2, 0}},
  };
  for (const auto& c : cases) {
    const Vector3 p = Matrix4x4::TRS(c.t, c.r, c.s).MultiplyPoint3x4(c.point);
    EXPECT_NEAR(p.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(p.z, c.expected.z, 1e-5f);
  }
}

TEST(Matrix4x4, TheInverseTimesTheMatrixIsTheIdentity) {
  const Matrix4x4 m = Matrix4x4::TRS({3, -1, 2}, Quaternion{0.2f, 0.4f, 0.1f, 0.9f}, {2, 0.5f, 3});
  const Matrix4x4 p = m * m.inverse();
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_NEAR(p.m[i][j], i == j ? 1.0f : 0.0f, 1e-5f) << i << "," << j;
}

TEST(Matrix4x4, ASingularMatrixHasTheZeroMatrixAsItsInverse) {
  // Scaling y by 0 flattens space onto a plane, so the determinant is 0 and no true inverse
  // exists.
  const Matrix4x4 flat = Matrix4x4::TRS({1, 1, 1}, {}, {1, 0, 1});
  EXPECT_EQ(flat.inverse(), Matrix4x4{});
}

}  // namespace
