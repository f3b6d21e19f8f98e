// A test of the loaders on a packed game: a Runtime on a ManualClock pointed at the package, the
// loaders and the dependency table forgotten before and after, every bundle unloaded after.
#pragma once

#include <gtest/gtest.h>

#include "assets/k4_asset_bundle_loader.h"
#include "assets/k4_loader.h"
#include "engine/base/logger.h"
#include "engine/content/asset_bundle.h"
#include "engine/object/runtime.h"
#include "support/packed_game.h"

namespace kel::test {

class LoaderFixture : public ::testing::Test {
 protected:
  void SetUp() override { forget(); }
  void TearDown() override { forget(); }

  // Packs the game written so far and points the engine at the package.
  void use_package() {
    game.pack();
    rt.application().set_package(game.package());
  }
  void frame() { rt.step(1.0 / 30); }
  // Steps frames, each after the background work has finished, until `done` holds or `frames`
  // frames have run. The number of frames a load takes is then the same on every run.
  template <class Pred>
  int frames_until(Pred done, int frames = 20) {
    int n = 0;
    while (!done() && n < frames) {
      engine::AssetBundle::FinishBackgroundWork();
      frame();
      ++n;
    }
    return n;
  }
  // Advances real time by `seconds` in frames of 0.1 s, running a collection in each.
  void collect_for(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += 0.1) {
      rt.step(0.1);
      K4Engine::K4Loader::CheckGarbageCollect();
    }
  }

  PackedGame game;
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  engine::LogCapture log;

 private:
  static void forget() {
    K4Engine::K4Loader::ClearAll();
    K4Engine::K4AssetBundleLoader::UnLoadManifestFile();
    engine::AssetBundle::FinishBackgroundWork();
    engine::AssetBundle::PollRequests();
    engine::AssetBundle::UnloadAllAssetBundles(true);
  }
};

}  // namespace kel::test
