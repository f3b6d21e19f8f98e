// Where a bundle file lies: the one place the loaders ask. The local asset version table says
// whether a bundle comes with the package or was updated into the persistent-data folder.
#pragma once

#include <string>

namespace kel::assets {

// The file of bundle `name` ("ui/b_panels"), as AssetsVersionManager::GetAssetBundlePath gives it.
// A name that could reach outside the bundle folders (absolute, "..", backslashes) is refused: the
// error is logged and the path is empty, which no bundle loads from.
std::string bundle_path(const std::string& name);

}  // namespace kel::assets
