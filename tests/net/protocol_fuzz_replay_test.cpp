// Runs the codec's fuzz harness over many seeded random inputs in the ordinary build, with its
// invariant checks turned into test failures instead of traps.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#define FUZZ_CHECK(cond)                                                  \
  do {                                                                    \
    if (!(cond)) throw std::logic_error("fuzz invariant failed: " #cond); \
  } while (0)
#include "../../fuzz/protocol_buf_fuzz.cpp"

namespace {

TEST(ProtocolFuzzHarness, HoldsItsInvariantsOnRandomInputs) {
  std::mt19937 rng(31337);
  for (int i = 0; i < 20000; ++i) {
    std::vector<std::uint8_t> input(rng() % 700);
    // Mostly small bytes now and then, so counts and lengths land inside the input.
    const bool small = rng() % 2;
    for (auto& b : input) b = static_cast<std::uint8_t>(small ? rng() % 8 : rng());
    ASSERT_NO_THROW(kel::fuzz::protocol_buf::one_input(input.data(), input.size())) << "input " << i;
  }
  // Strings longer than the string form carries are refused, not written.
  std::vector<std::uint8_t> big(8 + 33000, 'a');
  ASSERT_NO_THROW(kel::fuzz::protocol_buf::one_input(big.data(), big.size()));
}

}  // namespace
