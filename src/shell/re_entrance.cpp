#include "shell/re_entrance.h"

#include "assets/k4_asset_bundle_loader.h"
#include "assets/k4_loader.h"
#include "engine/base/logger.h"
#include "engine/content/asset_bundle.h"
#include "engine/content/resources.h"
#include "engine/object/runtime.h"
#include "engine/scene/scene_manager.h"
#include "util/coroutine_ex.h"
#include "util/coroutine_handler.h"

namespace K4Engine {

std::shared_ptr<CoroutineHandler> ReEntrance::Start() { return CoroutineEx::Start(StartRoutine()); }

std::shared_ptr<CoroutineHandler> ReEntrance::Launch() { return CoroutineEx::Start(LaunchRoutine()); }

engine::Routine ReEntrance::LoadAndWait(const char* scene, bool* loaded) {
  *loaded = false;
  engine::Runtime* rt = engine::Runtime::current();
  // Read at once and applied at the end of this frame rather than read in the background: these
  // scenes are small, and a run on a fixed time step then takes the same frames every time.
  if (!rt || !engine::scene_manager(*rt).LoadScene(scene)) co_return;  // logged by the scene manager
  // At least a frame passes, so the next scene never loads in the same frame as this one.
  do {
    co_yield engine::NextFrame{};
  } while (engine::scene_manager(*rt).pending_count() > 0);
  *loaded = engine::scene_manager(*rt).activeSceneName() == scene;
}

engine::Routine ReEntrance::StartRoutine() {
  K4Loader::ClearAll();
  K4AssetBundleLoader::UnLoadManifestFile();
  engine::AssetBundle::UnloadAllAssetBundles(true);
  // A package without "Empty" still restarts: that scene only clears the stage in between.
  bool loaded = false;
  co_yield LoadAndWait(kEmptyScene, &loaded);
  if (engine::Runtime* rt = engine::Runtime::current()) engine::resources(*rt).UnloadUnusedAssets();
  co_yield LoadAndWait(kEntranceScene, &loaded);
}

engine::Routine ReEntrance::LaunchRoutine() {
  bool loaded = false;
  co_yield LoadAndWait(kEmptyScene, &loaded);
  if (engine::Runtime* rt = engine::Runtime::current()) engine::resources(*rt).UnloadUnusedAssets();
  co_yield LoadAndWait(kLaunchScene, &loaded);
  if (loaded) engine::log().info("Launch Load Finished");
}

}  // namespace K4Engine
