// One update run as the game drives it (build the table, fetch and compare the version file,
// download every changed file, write the device copy), on the real frame loop without pacing.
// bench/update_vs_curl.sh sets it up against a local nginx and times curl on the same files.
//   KEL_BENCH_STREAMING  the package's StreamingAssets directory (holds the old version file)
//   KEL_BENCH_DATA       the persistent data directory; it must not exist or be empty (the script
//                        empties it outside the timed process, as it does curl's output)
//   KEL_BENCH_CDN        the content server's base address, ending in "/"
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/base/logger.h"
#include "engine/object/clock.h"
#include "engine/object/runtime.h"
#include "update/assets_version_manager.h"
#include "util/coroutine_manager.h"

using K4Engine::AssetsVersionManager;
using K4Engine::E_StoreLocaltion;

namespace {

void BM_UpdateRun(benchmark::State& state) {
  const char* streaming = std::getenv("KEL_BENCH_STREAMING");
  const char* data = std::getenv("KEL_BENCH_DATA");
  const char* cdn = std::getenv("KEL_BENCH_CDN");
  if (!streaming || !data || !cdn) {
    state.SkipWithError("set up by bench/update_vs_curl.sh");
    return;
  }
  engine::LogCapture quiet;
  int64_t files = 0;
  std::error_code ec;
  if (std::filesystem::exists(data) && !std::filesystem::is_empty(data, ec)) {
    state.SkipWithError("KEL_BENCH_DATA is not empty");
    return;
  }
  for (auto _ : state) {
    AssetsVersionManager::Reset();

    engine::SystemClock clock;
    engine::Runtime rt(clock);
    rt.application().streamingAssetsPath = streaming;
    rt.application().persistentDataPath = data;
    bool ended = false;
    K4Engine::CoroutineManager::Instance()->Run([](std::string url, bool& end) -> engine::Routine {
      co_yield AssetsVersionManager::BuildLocalAssetsVersion();
      co_yield AssetsVersionManager::UpdateAssetsVersion(url);
      AssetsVersionManager::DownloadAssets(url);
      while (AssetsVersionManager::UpdateCompleteCount() < AssetsVersionManager::DownloadCount())
        co_yield engine::NextFrame{};
      AssetsVersionManager::UpdateAssetsVersionFile();
      end = true;
    }(cdn, ended));
    while (!ended) rt.step();
    files = AssetsVersionManager::DownloadCount();
    int ok = 0;
    for (const auto& [path, v] : AssetsVersionManager::m_Assets) ok += v.localtion == E_StoreLocaltion::External;
    if (ok != files) state.SkipWithError("some downloads failed");
  }
  state.counters["files"] = static_cast<double>(files);
  state.counters["bytes"] = static_cast<double>(AssetsVersionManager::m_UpdateCurrentSize);
}
BENCHMARK(BM_UpdateRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
