#include "engine/object/random.h"

#include <memory>

#include "engine/object/runtime.h"

namespace engine {

Random& Random::of(Runtime& runtime) {
  if (auto* r = runtime.find_subsystem<Random>()) return *r;
  std::random_device device;
  const uint64_t seed = (static_cast<uint64_t>(device()) << 32) ^ device();
  return runtime.add_subsystem(std::make_unique<Random>(seed));
}

void Random::seed(Runtime& runtime, uint64_t seed) { of(runtime).engine_.seed(seed); }

float Random::Range(float min, float max) {
  if (!(max > min)) return min;
  // 24 random bits over 2^24 - 1: exactly uniform on a float grid that reaches both ends.
  const uint64_t bits = engine_() >> 40;
  const float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
  return min + (max - min) * t;
}

}  // namespace engine
