// IEEE 754 half precision (binary16) to and from float, for half-float textures.
#pragma once

#include <cstdint>

namespace engine {

// Exact: every half is a float.
float half_to_float(uint16_t h);
// Rounded to the nearest half, ties to even; beyond the range gives infinity, NaN stays NaN.
uint16_t float_to_half(float f);

}  // namespace engine
