// The engine instance's random numbers, for game behaviour that wants variety (copies of one
// looping animation starting at different places). Seeded once per instance: from the system's
// entropy, or from a fixed seed (kel run --seed), so fixed-step runs repeat exactly.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Runtime;

class Random {
 public:
  explicit Random(uint64_t seed) : engine_(seed) {}

  // The runtime's generator, made from the system's entropy on first use.
  static Random& of(Runtime& runtime);
  // Starts the runtime's generator over from `seed`.
  static void seed(Runtime& runtime, uint64_t seed);

  // Uniform in [min, max] (min when max is not above it).
  float Range(float min, float max);

 private:
  std::mt19937_64 engine_;
};

}  // namespace engine
