// Runs the motion and scene-file fuzz harnesses over many mutated inputs in the ordinary build,
// with their invariant checks turned into test failures instead of traps.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#define FUZZ_CHECK(cond)                                                  \
  do {                                                                    \
    if (!(cond)) throw std::logic_error("fuzz invariant failed: " #cond); \
  } while (0)
#define MOTION_FUZZ_NO_MAIN
#define SCENE_JSON_FUZZ_NO_MAIN
#include "../../fuzz/motion_fuzz.cpp"
#include "../../fuzz/scene_json_fuzz.cpp"
#include "engine/base/logger.h"
#include "support/motion_fixtures.h"

using namespace kel::test;

TEST(MotionFuzzHarness, HoldsItsInvariantsOnMutatedMotions) {
  FrameSpec f;
  f.pivotX = 2;
  f.event = R"({"action": 0})";
  f.elements = std::vector<ElementSpec>{
      {0, 0, 'a', ColorUnits("FF0000")}, {5, 3, 9619, ColorUnits("00ff00")}, {-3, 40, 'z', ColorUnits("123")}};
  const std::vector<uint8_t> good = BuildMotionBytes({{"Idle", {f, f}, std::nullopt}, NumberedClip("Atk", 3, 0)});
  ASSERT_NO_THROW(kel::fuzz::motion::one_input(good.data(), good.size()));
  engine::LogCapture quiet;  // mutated events are reported; nothing to see here
  std::mt19937 rng(20261223);
  for (int i = 0; i < 4000; ++i) {
    std::vector<uint8_t> input = good;
    switch (rng() % 3) {
      case 0:  // flip a few bytes
        for (int k = 0, n = 1 + static_cast<int>(rng() % 4); k < n; ++k)
          input[rng() % input.size()] = static_cast<uint8_t>(rng());
        break;
      case 1:  // cut short
        input.resize(rng() % input.size());
        break;
      default:  // small numbers into a word: lengths and offsets that stay near the buffer
        input[(rng() % (input.size() / 4)) * 4] = static_cast<uint8_t>(rng() % 64);
        break;
    }
    ASSERT_NO_THROW(kel::fuzz::motion::one_input(input.data(), input.size())) << "input " << i;
  }
}

TEST(SceneJsonFuzzHarness, GivesASceneOrItsFormatErrorOnMutatedFiles) {
  const std::string good = R"({"xAmount": 12, "yAmount": 8, "obstacle": [[0, 1], [1, 0]], "bornX": 1, "bornY": 2,)"
                           R"( "ids": [{"x": 1, "y": 1, "contentID": 7, "artIndex": 2}], "eventCount": 3})";
  std::mt19937 rng(7);
  const std::string alphabet = "{}[]:,\"0123456789-.eE truefalsnul";
  for (int i = 0; i < 4000; ++i) {
    std::string input = good;
    for (int k = 0, n = 1 + static_cast<int>(rng() % 3); k < n; ++k)
      input[rng() % input.size()] = alphabet[rng() % alphabet.size()];
    if (rng() % 4 == 0) input.resize(rng() % input.size());
    ASSERT_NO_THROW(kel::fuzz::scene_json::one_input(reinterpret_cast<const uint8_t*>(input.data()), input.size()))
        << input;
  }
}
