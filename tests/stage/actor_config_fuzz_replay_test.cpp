// Runs the actor table fuzz harness over many mutated tables in the ordinary build, with its
// invariant checks turned into test failures instead of traps.
#include <gtest/gtest.h>

#include <random>
#include <stdexcept>

#define FUZZ_CHECK(cond)                                                  \
  do {                                                                    \
    if (!(cond)) throw std::logic_error("fuzz invariant failed: " #cond); \
  } while (0)
#define ACTOR_CONFIG_FUZZ_NO_MAIN
#include "../../fuzz/actor_config_fuzz.cpp"

TEST(ActorConfigFuzzHarness, HoldsItsInvariantsOnMutatedTables) {
  const auto built = kel::actors::BuildActorTable(R"({"Datas": [
    {"ID": 3, "Name": "slime", "Scale": [1, 2, 3], "Hp": 40, "Rate": 0.5,
     "IntArray": [1, 2, 3], "FloatArray": [0.25, 8], "Vec3Array": [[1, 1, 1], [2, 2, 2]]},
    {"ID": -1, "Name": "rat", "Hp": 5},
    {"ID": 90}
  ]})");
  ASSERT_EQ(built.error, "");
  const auto prefixed = kel::actors::BuildActorTable(R"({"Datas": [{"ID": 1, "Name": "a"}]})", true);
  ASSERT_EQ(prefixed.error, "");
  for (const auto* good : {&built.bytes, &prefixed.bytes}) {
    ASSERT_NO_THROW(kel::fuzz::actor_config::one_input(good->data(), good->size()));
  }
  std::mt19937 rng(20270104);
  int accepted = 0;
  for (int i = 0; i < 4000; ++i) {
    std::vector<uint8_t> input = (i % 4 == 0) ? prefixed.bytes : built.bytes;
    switch (rng() % 3) {
      case 0:  // flip a few bytes
        for (int k = 0, n = 1 + static_cast<int>(rng() % 4); k < n; ++k)
          input[rng() % input.size()] = static_cast<uint8_t>(rng());
        break;
      case 1:  // cut short
        input.resize(rng() % input.size());
        break;
      default:  // a run of one byte value
        std::fill_n(input.begin() + static_cast<std::ptrdiff_t>(rng() % (input.size() / 2)), 4,
                    static_cast<uint8_t>(rng()));
        break;
    }
    ASSERT_NO_THROW(kel::fuzz::actor_config::one_input(input.data(), input.size())) << "input " << i;
    if (KELGame::Config::GetRootAsActorConfig(input.data(), input.size())) ++accepted;
  }
  EXPECT_GT(accepted, 100);  // the mutations reach the readers, not only the check
}
