// Half precision both ways: exact values, rounding to nearest even, the ends of the range.
#include "engine/base/half_float.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct HalfCase {
  float value;
  uint16_t bits;
};
const HalfCase kExact[] = {
    {0.0f, 0x0000},
    {-0.0f, 0x8000},
    {1.0f, 0x3C00},
    {-2.0f, 0xC000},
    {0.5f, 0x3800},
    {65504.0f, 0x7BFF},
    {6.103515625e-05f, 0x0400},  // least normal
    {5.9604645e-08f, 0x0001},    // least subnormal
    {0.333251953125f, 0x3555},
};

TEST(HalfFloat, ExactValuesGoBothWays) {
  for (const auto& c : kExact) {
    EXPECT_EQ(engine::float_to_half(c.value), c.bits) << c.value;
    EXPECT_EQ(engine::half_to_float(c.bits), c.value) << c.bits;
  }
}

const HalfCase kRounded[] = {
    {1.0f + 1.0f / 4096, 0x3C00},          // a quarter of an ulp above 1: down
    {1.0f + 1.0f / 2048, 0x3C00},          // half an ulp above an even mantissa: ties to even (down)
    {1.0f + 3.0f / 2048, 0x3C02},          // half an ulp above an odd mantissa: ties to even (up)
    {1.0f + 1.0f / 2048 + 1e-6f, 0x3C01},  // past the middle: up
    {65520.0f, 0x7C00},                    // rounds past the largest: infinity
    {1e9f, 0x7C00},
    {-1e9f, 0xFC00},
    {2.9802322e-08f, 0x0000},  // half the least subnormal: ties to even (zero)
};

TEST(HalfFloat, RoundsToNearestEven) {
  for (const auto& c : kRounded) EXPECT_EQ(engine::float_to_half(c.value), c.bits) << c.value;
}

TEST(HalfFloat, InfinityAndNaNStayWhatTheyAre) {
  EXPECT_EQ(engine::float_to_half(std::numeric_limits<float>::infinity()), 0x7C00);
  EXPECT_TRUE(std::isinf(engine::half_to_float(0x7C00)));
  EXPECT_TRUE(std::isnan(engine::half_to_float(engine::float_to_half(std::nanf("")))));
}

TEST(HalfFloat, EveryFiniteHalfRoundTrips) {
  int checked = 0;
  for (uint32_t h = 0; h < 0x10000; ++h) {
    if ((h & 0x7C00) == 0x7C00) continue;  // infinities and NaNs
    ASSERT_EQ(engine::float_to_half(engine::half_to_float(static_cast<uint16_t>(h))), h) << h;
    ++checked;
  }
  EXPECT_EQ(checked, 0x10000 - 2 * 1024);
}

}  // namespace
