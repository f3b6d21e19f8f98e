// Runs the language database fuzz harness over mutated databases and the seed corpus in the
// ordinary build, with its invariant checks turned into test failures instead of traps.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <stdexcept>

#define FUZZ_CHECK(cond)                                                  \
  do {                                                                    \
    if (!(cond)) throw std::logic_error("fuzz invariant failed: " #cond); \
  } while (0)
#define LANGUAGE_DB_FUZZ_NO_MAIN
#include "../../fuzz/language_db_fuzz.cpp"
#include "lang/language_table.h"
#include "support/temp_dir.h"

namespace {

std::vector<uint8_t> seed_database() {
  kel::lang::LanguageTable table;
  std::string source = "key\ten_US\tzh_CN\n";
  for (int i = 0; i < 60; ++i) source += "key" + std::to_string(i) + "\ttext " + std::to_string(i) + "\t文" + "\n";
  kel::lang::parse_tsv(source, "seed.tsv", table);
  return kel::lang::build_database(table);
}

TEST(LanguageDbFuzzHarness, HoldsItsInvariantsOnMutatedDatabases) {
  const std::vector<uint8_t> good = seed_database();
  ASSERT_NO_THROW(kel::fuzz::language_db::one_input(good.data(), good.size()));
  std::mt19937 rng(20270104);
  for (int i = 0; i < 1500; ++i) {
    std::vector<uint8_t> input = good;
    switch (rng() % 4) {
      case 0:  // flip a few bytes anywhere
        for (int k = 0, n = 1 + static_cast<int>(rng() % 8); k < n; ++k) {
          input[rng() % input.size()] = static_cast<uint8_t>(rng());
        }
        break;
      case 1:  // cut short
        input.resize(rng() % input.size());
        break;
      case 2:  // flip bytes of the header and the schema page
        for (int k = 0, n = 1 + static_cast<int>(rng() % 4); k < n; ++k) {
          input[16 + rng() % 4080] = static_cast<uint8_t>(rng());
        }
        break;
      default:  // a page of noise in the middle
        for (size_t p = 4096 * (1 + rng() % 2), e = std::min(input.size(), p + 4096); p < e; ++p) {
          input[p] = static_cast<uint8_t>(rng());
        }
        break;
    }
    ASSERT_NO_THROW(kel::fuzz::language_db::one_input(input.data(), input.size())) << "mutation " << i;
  }
}

TEST(LanguageDbFuzzHarness, HoldsItsInvariantsOnTheSeedCorpus) {
  const std::filesystem::path corpus = std::string(KEL_SOURCE_DIR) + "/fuzz/corpus/language_db";
  int seeds = 0;
  for (const auto& e : std::filesystem::directory_iterator(corpus)) {
    const std::string bytes = kel::test::read_file(e.path().string());
    ASSERT_NO_THROW(kel::fuzz::language_db::one_input(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()))
        << e.path();
    ++seeds;
  }
  EXPECT_GE(seeds, 3);
}

}  // namespace
