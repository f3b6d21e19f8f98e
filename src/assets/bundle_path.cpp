#include "assets/bundle_path.h"

#include "engine/files.h"
#include "engine/runtime.h"
#include "util/log.h"

namespace K4Engine {

std::string bundle_path(const std::string& name) {
  // Bundle names come from scripts and from the manifest, which updates replace.
  if (!engine::is_contained_name(name)) {
    Log::E("AssetBundle name '{0}' is not a plain relative path (no \"..\", no leading \"/\"); nothing is loaded",
           name);
    return {};
  }
  engine::Runtime* rt = engine::Runtime::current();
  const std::string root = rt ? rt->application().streamingAssetsPath : std::string("StreamingAssets");
  return root + "/" + name;
}

}  // namespace K4Engine
