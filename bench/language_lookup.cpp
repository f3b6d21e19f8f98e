// LanguageHelper.TryGet beside its floor, a bare prepared-statement step on the same database
// file, in one process and in alternating batches: each round times 10,000 bare steps, 10,000
// TryGet of keys not yet cached (one query each) and 10,000 TryGet of cached keys; the figures to
// quote are the medians of the per-round ratios to the floor.
//   build/bench/bench_language_lookup [rounds]
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "i18n/language_asset.h"
#include "i18n/language_helper.h"
#include "lang/language_table.h"
#include "shell/config/game_config.h"

namespace {

namespace fs = std::filesystem;
constexpr int kKeys = 10000;

double now_ns() {
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 15;
  engine::log().set_console(nullptr);
  const fs::path root = fs::temp_directory_path() / ("kel-bench-lang-" + std::to_string(::getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "pkg/Resources");
  fs::create_directories(root / "data");
  std::ofstream(root / "pkg/Resources/GameConfig.json")
      << R"({"m_AssetLoadMode": "LocalResources", "m_DefaultLanguage": "en_US"})";

  kel::lang::LanguageTable table;
  std::string source = "key\ten_US\tzh_CN\n";
  std::vector<std::string> keys;
  for (int i = 0; i < kKeys; ++i) {
    keys.push_back("text_key_" + std::to_string(i));
    source += keys.back() + "\tThe text of key " + std::to_string(i) + "\t第" + std::to_string(i) + "\n";
  }
  kel::lang::parse_tsv(source, "bench.tsv", table);
  const auto bytes = kel::lang::build_database(table);
  const fs::path db_file =
      root / "pkg" / LanguageAsset::AssetPath / (std::string(LanguageAsset::AssetObjName) + ".txt");
  fs::create_directories(db_file.parent_path());
  std::ofstream(db_file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

  engine::ManualClock clock;
  engine::Runtime rt(clock);
  rt.application().set_package((root / "pkg").string());
  rt.application().persistentDataPath = (root / "data").string();
  LanguageHelper::Init();
  if (!LanguageHelper::IsOpen()) {
    std::fprintf(stderr, "bench_language_lookup: the database did not open\n");
    return 1;
  }

  // The floor: the same query on the same file, prepared once, bound, stepped and reset.
  sqlite3* db = nullptr;
  sqlite3_open_v2(LanguageHelper::DatabasePath().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  // The fastest way measured here: the lock held across steps, as the host's connection does.
  sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE", nullptr, nullptr, nullptr);
  sqlite3_prepare_v2(db, "SELECT * FROM \"en_US\" WHERE Id = ?1", -1, &stmt, nullptr);

  std::vector<double> floor_ns, distinct_ns, cached_ns, distinct_ratio, cached_ratio;
  size_t sink = 0;
  for (int r = 0; r < rounds + 1; ++r) {  // the first round warms up and is not counted
    double t0 = now_ns();
    for (const auto& k : keys) {
      sqlite3_bind_text(stmt, 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
      if (sqlite3_step(stmt) == SQLITE_ROW) sink += static_cast<size_t>(sqlite3_column_bytes(stmt, 1));
      sqlite3_reset(stmt);
    }
    const double floor = (now_ns() - t0) / kKeys;

    LanguageHelper::Init();  // an empty cache: every key below is one query
    std::string text;
    t0 = now_ns();
    for (const auto& k : keys) sink += LanguageHelper::TryGet(k, text) ? text.size() : 0;
    const double distinct = (now_ns() - t0) / kKeys;

    t0 = now_ns();
    for (const auto& k : keys) sink += LanguageHelper::TryGet(k, text) ? text.size() : 0;
    const double cached = (now_ns() - t0) / kKeys;
    if (r == 0) continue;
    floor_ns.push_back(floor);
    distinct_ns.push_back(distinct);
    cached_ns.push_back(cached);
    distinct_ratio.push_back(distinct / floor);
    cached_ratio.push_back(cached / floor);
  }
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  LanguageHelper::UnInit();
  fs::remove_all(root);

  std::printf("%d rounds of %d lookups each (median ns per lookup; ratio = median of per-round ratios)\n", rounds,
              kKeys);
  std::printf("  bare prepared statement step (floor)  %8.1f ns\n", median(floor_ns));
  std::printf("  TryGet, distinct keys (one query)     %8.1f ns   x%.2f of the floor\n", median(distinct_ns),
              median(distinct_ratio));
  std::printf("  TryGet, cached keys                   %8.1f ns   x%.2f of the floor\n", median(cached_ns),
              median(cached_ratio));
  return sink == 0 ? 1 : 0;
}
