// One bundle as the manifest describes it: its name, content hash and every bundle it depends on.
#pragma once

#include <string>
#include <vector>

#include "engine/content/asset_bundle_manifest.h"

namespace K4Engine {

struct AssetBundleInfo {
  std::string name;                           // lower case, "/" between parts ("entrance/assets")
  engine::Hash128 hash;                       // stored, not used by the host
  std::vector<std::string> dependentBundles;  // as the manifest lists them
};

}  // namespace K4Engine
