#include "engine/tween/punch_curve.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

PunchShape MakePunchShape(int vibrato, float elasticity, float duration) {
  PunchShape s;
  const float strokes = static_cast<float>(vibrato) * std::max(0.0f, duration);
  s.swings = std::max(2, static_cast<int>(std::isfinite(strokes) ? std::min(strokes, 1000.0f) : 2.0f));
  s.elasticity = std::isfinite(elasticity) ? std::clamp(elasticity, 0.0f, 1.0f) : 1.0f;
  return s;
}

namespace {

// The extreme reached at the end of stroke k (1-based); stroke `swings` returns to the start.
float extreme(const PunchShape& s, int k) {
  if (k <= 0 || k >= s.swings) return 0;
  const float amplitude = static_cast<float>(s.swings - k) / static_cast<float>(s.swings - 1);
  return k % 2 == 1 ? amplitude : -amplitude * s.elasticity;
}

}  // namespace

float PunchOffset(const PunchShape& shape, float t) {
  if (!(t > 0) || t >= 1) return 0;
  const int swings = std::max(2, shape.swings);
  PunchShape s = shape;
  s.swings = swings;
  const float at = t * static_cast<float>(swings);
  const int k = std::min(swings - 1, static_cast<int>(at));  // stroke k+1 runs from extreme k to k+1
  const float local = at - static_cast<float>(k);
  const float from = extreme(s, k);
  const float to = extreme(s, k + 1);
  const float smooth = 0.5f - 0.5f * std::cos(local * std::numbers::pi_v<float>);
  return from + (to - from) * smooth;
}

}  // namespace engine
