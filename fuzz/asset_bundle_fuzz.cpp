// libFuzzer harness: arbitrary bytes opened as an asset bundle, every asset in it loaded (each
// entry by its file name, then all at once), then the bundle unloaded with its objects.
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
//         -DKEL_BUILD_TESTS=OFF -DKEL_BUILD_BENCH=OFF
//   cmake --build build-fuzz --target asset_bundle_fuzz
//   mkdir -p build-fuzz/corpus
//   build-fuzz/fuzz/asset_bundle_fuzz -max_len=8192 build-fuzz/corpus fuzz/corpus/asset_bundle
// New inputs go to the first folder; the seeds in fuzz/corpus stay as they are.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/logger.h"
#include "engine/content/asset_bundle.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::log().set_console(nullptr);
    return true;
  }();
  (void)quiet;
  auto bundle = engine::AssetBundle::LoadFromMemory(std::vector<uint8_t>(data, data + size), "fuzz");
  if (!bundle) return 0;
  for (const auto& name : bundle->GetAllAssetNames()) {
    if (auto asset = bundle->LoadAsset(name)) (void)asset->name();
  }
  (void)bundle->LoadAllAssets();
  bundle->Unload(true);
  return 0;
}
