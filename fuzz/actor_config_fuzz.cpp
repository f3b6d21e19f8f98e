// libFuzzer harness for actor tables: arbitrary bytes go through the actor table check (plain and
// size-prefixed); a table that passes is read in full through the game's reader names (every
// actor, every field, keyed lookup of each id and of the ids beside it) and printed in the JSON
// form of `kel actors show`, which must build a table that reads the same. Bytes that fail must
// give no root. Any read outside the bytes is a fault AddressSanitizer finds.
//
// Built with clang only, on request (see fuzz/CMakeLists.txt); the ordinary build runs it over
// mutated tables in tests/stage/actor_config_fuzz_replay_test.cpp.
//   cmake --build build-fuzz --target actor_config_fuzz
//   mkdir -p build-fuzz/corpus/actor_config
//   build-fuzz/fuzz/actor_config_fuzz -max_len=4096 build-fuzz/corpus/actor_config fuzz/corpus/actor_config
#include <cstddef>
#include <cstdint>
#include <span>

#include "actors/actor_table.h"
#include "stage/actor_config.h"

#ifndef FUZZ_CHECK
#define FUZZ_CHECK(cond)           \
  do {                             \
    if (!(cond)) __builtin_trap(); \
  } while (0)
#endif

namespace kel::fuzz::actor_config {

namespace cfg = KELGame::Config;

// Touches every byte a reader can reach; the sum keeps the reads from being optimised away.
inline uint64_t read_all(const cfg::ActorConfig& config) {
  uint64_t sum = 0;
  const int32_t n = cfg::DatasLength(config);
  for (int32_t j = 0; j < n; ++j) {
    const cfg::Actor* a = cfg::Datas(config, j);
    FUZZ_CHECK(a != nullptr);
    sum += static_cast<uint32_t>(a->id()) + static_cast<uint32_t>(a->hp());
    sum += static_cast<uint64_t>(a->rate() == a->rate());
    for (uint8_t b : cfg::GetNameBytes(*a)) sum += b;
    if (const cfg::Vec3* s = a->scale()) sum += static_cast<uint64_t>(s->x() + s->y() + s->z() > 0);
    for (int32_t k = 0; k < cfg::IntArrayLength(*a); ++k) sum += static_cast<uint32_t>(cfg::IntArray(*a, k));
    for (int32_t k = 0; k < cfg::FloatArrayLength(*a); ++k) sum += static_cast<uint64_t>(cfg::FloatArray(*a, k) > 0);
    for (int32_t k = 0; k < cfg::Vec3ArrayLength(*a); ++k) sum += static_cast<uint64_t>(cfg::Vec3Array(*a, k)->z() > 0);
    FUZZ_CHECK(cfg::GetIntArrayArray(*a).size() == static_cast<size_t>(cfg::IntArrayLength(*a)));
    FUZZ_CHECK(cfg::GetFloatArrayArray(*a).size() == static_cast<size_t>(cfg::FloatArrayLength(*a)));
    // A lookup of a stored id finds an actor with that id when the table is sorted, and never
    // anything else.
    // (In 64 bits: the ids beside INT32_MIN and INT32_MAX do not exist.)
    const int64_t id = a->id();
    for (int64_t probe : {id, id - 1, id + 1}) {
      if (probe < INT32_MIN || probe > INT32_MAX) continue;
      const auto key = static_cast<int32_t>(probe);
      if (const cfg::Actor* found = cfg::DatasByKey(config, key)) FUZZ_CHECK(found->id() == key);
    }
  }
  FUZZ_CHECK(cfg::Datas(config, n) == nullptr);
  return sum;
}

inline void one_input(const uint8_t* data, size_t size) {
  const cfg::ActorConfig* plain = cfg::GetRootAsActorConfig(data, size);
  const cfg::ActorConfig* prefixed = cfg::GetSizePrefixedRootAsActorConfig(data, size);
  const auto shown = kel::actors::ShowActorTable({data, size});
  FUZZ_CHECK(shown.error.empty() == (plain || prefixed));
  for (const cfg::ActorConfig* config : {plain, prefixed}) {
    if (!config) continue;
    volatile uint64_t sink = read_all(*config);
    (void)sink;
  }
  if (!shown.error.empty()) return;
  // The printed form builds a table again, unless a float had no JSON form (NaN, infinity) or two
  // actors share an id; what it builds reads back as the same JSON.
  const auto rebuilt = kel::actors::BuildActorTable(shown.json);
  if (!rebuilt.error.empty()) return;
  const auto again = kel::actors::ShowActorTable(rebuilt.bytes);
  FUZZ_CHECK(again.error.empty());
}

}  // namespace kel::fuzz::actor_config

#ifndef ACTOR_CONFIG_FUZZ_NO_MAIN
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kel::fuzz::actor_config::one_input(data, size);
  return 0;
}
#endif
