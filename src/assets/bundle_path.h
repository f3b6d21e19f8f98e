// Where a bundle file lies: the one place the loaders ask, so the lookup can follow the local
// asset version table (the package or the persistent-data folder) without the loaders knowing.
#pragma once

#include <string>

namespace K4Engine {

// The file of bundle `name` ("ui/b_panels"): for now StreamingAssets/<name> of the package.
// A name that could reach outside that folder (absolute, "..", backslashes) is refused: the
// error is logged and the path is empty, which no bundle loads from.
std::string bundle_path(const std::string& name);

}  // namespace K4Engine
