#include "assets/bundle_path.h"

#include "engine/base/files.h"
#include "update/assets_version_manager.h"
#include "util/log.h"

namespace kel::assets {

std::string bundle_path(const std::string& name) {
  // Bundle names come from scripts and from the manifest, which updates replace.
  if (!engine::is_contained_name(name)) {
    K4Engine::Log::E(
        "AssetBundle name '{0}' is not a plain relative path (no \"..\", no leading \"/\"); nothing is loaded", name);
    return {};
  }
  return K4Engine::AssetsVersionManager::GetAssetBundlePath(name);
}

}  // namespace kel::assets
