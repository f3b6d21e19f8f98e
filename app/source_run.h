// kel run SOURCE: a game's source tree (as kel pack reads it) is packed into SOURCE/.kel-cache/
// package, again only when a source file changed since the last pack (their paths, sizes and
// times are compared), and that package is run. The cache folder ignores itself for git.
#pragma once

#include <optional>
#include <string>

namespace kel::app {

// Whether `folder` is a game's source tree rather than a package.
bool is_source_tree(const std::string& folder);

struct SourcePack {
  std::string package;  // the cached package; empty on failure
  std::string error;    // why it could not be packed
  bool packed = false;  // false: the cache was up to date
};

// `check_scripts`: refuse a tree whose scripts do not compile (off for --dev runs, which show the
// error on screen and reload the script once it is fixed).
// A failed pack leaves the cached package as it was.
SourcePack pack_for_run(const std::string& source, bool check_scripts);

}  // namespace kel::app
