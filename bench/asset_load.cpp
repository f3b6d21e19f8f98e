// The cost of a Sync load of a 1 MiB text asset from a bundle, paired with its floor: reading the
// same bytes from a plain file, in alternating batches of the same run.
//   build/bench/bench_asset_load
// Each bundle load is cold: the bundle file is opened, the entry inflated and checked, the text
// asset made, and all of it disposed and unloaded again before the next iteration.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "assets/k4_loader.h"
#include "assets/k4_text_asset_loader.h"
#include "engine/base/logger.h"
#include "engine/content/asset_bundle.h"
#include "engine/object/runtime.h"
#include "pack/packer.h"
#include "paired.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kSize = 1u << 20;
const char* const kAddress = "bench/b_text/big.txt";

// Text that compresses about as well as a game's tables and scripts: lines of words drawn from
// a vocabulary of 2,000 made-up words (deflate takes it to about a third).
std::string sample_text() {
  std::mt19937 rng(7);
  std::vector<std::string> words(2000);
  for (auto& w : words) {
    const int n = 2 + static_cast<int>(rng() % 9);
    for (int i = 0; i < n; ++i) w += static_cast<char>('a' + rng() % 26);
  }
  std::string out;
  out.reserve(kSize + 16);
  while (out.size() < kSize) {
    out += words[rng() % words.size()];
    out += (rng() % 12 == 0) ? '\n' : ' ';
  }
  out.resize(kSize);
  return out;
}

// A package with the text packed in a bundle and the same bytes in a plain file; removed at exit.
struct Package {
  fs::path root = fs::temp_directory_path() / ("kel-bench-assets-" + std::to_string(::getpid()));
  std::string plain = (root / "big.txt").string();
  Package() {
    fs::remove_all(root);
    const std::string text = sample_text();
    fs::create_directories(root / "src/bundles/bench/b_text");
    std::ofstream(root / "src/bundles/bench/b_text/big.txt", std::ios::binary) << text;
    std::ofstream(plain, std::ios::binary) << text;
    kel::pack::pack({(root / "src").string(), (root / "pkg").string(), std::nullopt, {}});
  }
  ~Package() { fs::remove_all(root); }
};

Package& package() {
  static Package p;
  return p;
}

// The floor: open, size, one read into a buffer of that size, close.
std::string read_plain(const std::string& path) {
  std::string out;
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return out;
  struct stat st {};
  if (::fstat(fd, &st) == 0) {
    out.resize(static_cast<size_t>(st.st_size));
    const ssize_t n = ::read(fd, out.data(), out.size());
    out.resize(n < 0 ? 0 : static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

using kel::bench::Sides;

// A runtime on the package, for the loaders.
struct Engine {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  Engine() { rt.application().set_package((package().root / "pkg").string()); }
};

// Each bundle load is cold: the text loader, then its asset loader, then the bundle loader each
// go at their own collection, so nothing stays loaded between operations.
KEL_PAIR({.name = "assets.sync_text_cold",
          .what = "`Sync` load of a 1 MiB text asset through `K4TextAssetLoader`, cold: bundle file opened, entry "
                  "inflated and checked, text asset made, then all of it disposed and the bundle unloaded",
          .floor = "open, one `read` of the same 1 MiB from a plain file, close",
          .item = "load",
          .make = [] {
            auto e = std::make_shared<Engine>();
            auto failed = std::make_shared<std::string>();
            return Sides{.floor =
                             [failed](int64_t n) {
                               for (int64_t i = 0; i < n; ++i) {
                                 std::string bytes = read_plain(package().plain);
                                 if (bytes.size() != kSize) *failed = "short read of the plain file";
                                 benchmark::DoNotOptimize(bytes.data());
                               }
                             },
                         .path =
                             [e, failed](int64_t n) {
                               for (int64_t i = 0; i < n; ++i) {
                                 auto loader = K4Engine::K4TextAssetLoader::Load(kAddress);
                                 auto text = loader->textAsset();
                                 if (!loader->IsDone() || !text || text->bytes().size() != kSize)
                                   *failed = "load failed";
                                 if (text) benchmark::DoNotOptimize(text->bytes().data());
                                 text.reset();
                                 loader->ForceDispose();
                                 K4Engine::K4Loader::ForceDisposeUnused();
                                 K4Engine::K4Loader::ForceDisposeUnused();
                               }
                               if (K4Engine::K4Loader::CachedCount() != 0 ||
                                   !engine::AssetBundle::GetAllLoadedAssetBundles().empty()) {
                                 *failed = "something stayed loaded";
                               }
                             },
                         .note = [failed] { return failed->empty() ? std::string() : "FAILED: " + *failed; }};
          }});

// A part without a floor, the loaders' own share: the bundle stays loaded (held by another loader), so the asset is the
// one already made and each iteration costs only the three loaders' making and disposal.
void BM_SyncTextAssetFromLoadedBundle(benchmark::State& state) {
  engine::ManualClock clock;
  engine::Runtime rt(clock);
  rt.application().set_package((package().root / "pkg").string());
  auto holder = K4Engine::K4TextAssetLoader::Load(kAddress);
  for (auto _ : state) {
    auto loader = K4Engine::K4TextAssetLoader::Load("bench/b_text/BIG.TXT");  // another address, same asset
    if (!loader->textAsset()) state.SkipWithError("load failed");
    loader->ForceDispose();
    K4Engine::K4Loader::ForceDisposeUnused();
  }
  holder->ForceDispose();
  K4Engine::K4Loader::ForceDisposeUnused();
  K4Engine::K4Loader::ForceDisposeUnused();
}
BENCHMARK(BM_SyncTextAssetFromLoadedBundle);

}  // namespace

int main(int argc, char** argv) {
  engine::log().set_console(nullptr);
  return kel::bench::Main(argc, argv);
}
