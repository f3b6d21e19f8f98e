// libFuzzer harness for the language database file: arbitrary bytes written to a file and opened
// the way the host opens "/l.a" (read-only, defensive, checked at open), then a few keys looked
// up, some of them taken from the input. Bytes that do not begin with the SQLite header must be
// refused; a refused file must give no database; lookups in an accepted one must return.
//
// Built with clang only, on request (see fuzz/CMakeLists.txt); the ordinary build runs it over
// mutated databases in tests/i18n/language_db_fuzz_replay_test.cpp.
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang
//         -DKEL_BUILD_TESTS=OFF -DKEL_BUILD_BENCH=OFF
//   cmake --build build-fuzz --target language_db_fuzz
//   mkdir -p build-fuzz/corpus/language_db
//   build-fuzz/fuzz/language_db_fuzz -max_len=65536 build-fuzz/corpus/language_db fuzz/corpus/language_db
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/logger.h"
#include "i18n/language_database.h"

#ifndef FUZZ_CHECK
#define FUZZ_CHECK(cond)           \
  do {                             \
    if (!(cond)) __builtin_trap(); \
  } while (0)
#endif

namespace kel::fuzz::language_db {

inline const std::string& FilePath() {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("kel_language_db_fuzz_" + std::to_string(::getpid()))).string();
  return path;
}

inline void one_input(const uint8_t* data, size_t size) {
  const std::string& path = FilePath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  static const char* const kTables[] = {"en_US", "zh_CN"};
  for (const char* table : kTables) {
    std::string error;
    auto db = kel::i18n::LanguageDatabase::Open(path, table, &error);
    const bool has_header = size >= 16 && std::memcmp(data, "SQLite format 3", 16) == 0;
    if (!has_header) FUZZ_CHECK(!db);
    if (!db) {
      FUZZ_CHECK(!error.empty());
      continue;
    }
    (void)db->Find("hello");
    (void)db->Find("");
    // A key from the input's last bytes, so the fuzzer can steer lookups into rows it made.
    const size_t n = size < 24 ? size : 24;
    (void)db->Find(std::string_view(reinterpret_cast<const char*>(data + size - n), n));
    FUZZ_CHECK(db->query_count() == (db->has_table() ? 3 : 0));
  }
}

}  // namespace kel::fuzz::language_db

#ifndef LANGUAGE_DB_FUZZ_NO_MAIN
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::log().set_console(nullptr);
    return true;
  }();
  (void)quiet;
  kel::fuzz::language_db::one_input(data, size);
  return 0;
}
#endif
