/*
 * Turns a source directory into a SourceTree held in memory. The bundle folders are scanned first,
 * the Lua modules are then merged into a bundle of their own, and dependencies and output paths
 * are checked last, because those two steps look names up in the complete bundle map. Folder paths
 * and declared dependencies are both lower-cased on the way in, so that they match. Folders and
 * assets are sorted, since directory iteration has no fixed order.
 */
#include "pack/source_tree.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/base/strings.h"
#include "engine/content/asset_types.h"

namespace kel::pack {

namespace fs = std::filesystem;

namespace {

bool ends_with(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string generic(const fs::path& p) { return p.generic_string(); }

// Keys other than "dependencies" are ignored, and leaving that key out means the bundle has none.
// The declared order and any repeated names are kept; resolve_dependencies drops repeats when it
// builds all_dependencies.
void read_bundle_json(const fs::path& file, SourceBundle& bundle) {
  std::ifstream in(file);
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in);
  } catch (const std::exception& e) {
    throw PackError(generic(file) + ": not valid JSON (" + e.what() + ")");
  }
  if (!j.is_object()) throw PackError(generic(file) + ": expected an object with \"dependencies\"");
  if (auto it = j.find("dependencies"); it != j.end()) {
    if (!it->is_array()) throw PackError(generic(file) + ": \"dependencies\" must be an array of bundle names");
    for (const auto& d : *it) {
      if (!d.is_string()) throw PackError(generic(file) + ": \"dependencies\" must be an array of bundle names");
      bundle.dependencies.push_back(engine::ascii_lower(d.get<std::string>()));
    }
  }
}

void scan_bundles(const fs::path& bundles_root, SourceTree& tree) {
  std::vector<fs::path> dirs;
  dirs.push_back(bundles_root);
  for (const auto& e : fs::recursive_directory_iterator(bundles_root)) {
    if (e.is_directory()) dirs.push_back(e.path());
  }
  std::sort(dirs.begin(), dirs.end());
  for (const auto& dir : dirs) {
    SourceBundle bundle;
    bool has_files = false;
    for (const auto& e : fs::directory_iterator(dir)) {
      if (!e.is_regular_file()) continue;
      const std::string file = e.path().filename().string();
      // Hidden files are passed over before the type check, so one left by an editor does not fail
      // the pack.
      if (file.starts_with(".")) continue;
      if (file == "bundle.json") {
        read_bundle_json(e.path(), bundle);
        continue;
      }
      if (!is_known_asset(file)) {
        throw PackError(generic(e.path()) + ": unknown asset type '" + e.path().extension().string() +
                        "' (known: " + known_extensions() + ")");
      }
      bundle.assets.push_back({file, generic(e.path()), {}});
      has_files = true;
    }
    // A folder that holds just subfolders makes no bundle. Declared dependencies without assets
    // are an error, as they would otherwise be dropped silently.
    if (!has_files) {
      if (!bundle.dependencies.empty()) throw PackError(generic(dir) + "/bundle.json: a bundle folder without assets");
      continue;
    }
    // The root's path relative to itself is ".", which is no usable bundle name.
    if (dir == bundles_root) throw PackError(generic(dir) + ": assets must lie in a bundle folder below bundles/");
    bundle.name = engine::ascii_lower(generic(fs::relative(dir, bundles_root)));
    bundle.source_dir = generic(dir);
    std::sort(bundle.assets.begin(), bundle.assets.end(),
              [](const SourceAsset& a, const SourceAsset& b) { return a.name < b.name; });
    // On a case-sensitive file system "UI/Main" and "ui/main" are two folders with one bundle
    // name; without this check emplace would keep the first and silently discard the second.
    if (tree.bundles.count(bundle.name)) {
      throw PackError(generic(dir) + ": another folder already makes the bundle '" + bundle.name +
                      "' (bundle names are the folder paths in lower case)");
    }
    tree.bundles.emplace(bundle.name, std::move(bundle));
  }
}

void scan_lua(const fs::path& lua_root, SourceTree& tree) {
  const std::string kBundle = "luascript/b_lua";
  std::vector<SourceAsset> modules;
  for (const auto& e : fs::recursive_directory_iterator(lua_root)) {
    if (!e.is_regular_file() || e.path().extension() != ".lua") continue;
    std::string module = generic(fs::relative(e.path(), lua_root));
    // Cuts ".lua", which the extension test above guarantees is there: "panels/LoginPanel.lua"
    // becomes "panels/LoginPanel".
    module.resize(module.size() - 4);
    modules.push_back({module_asset_name(module), generic(e.path()), {}});
  }
  // Must come before the operator[] below, which would otherwise add an empty bundle to the tree.
  if (modules.empty()) return;
  auto& bundle = tree.bundles[kBundle];
  // The name is already set when a folder bundles/luascript/b_lua exists; the modules then join
  // that folder's assets.
  if (bundle.name.empty()) bundle.name = kBundle;
  std::set<std::string> seen;
  for (const auto& a : bundle.assets) seen.insert(a.name);
  for (auto& m : modules) {
    // Different modules can map to one asset name: "a/b/X" and "a_b/X" both become
    // "a_b_X.lua.txt".
    if (!seen.insert(m.name).second) {
      throw PackError(m.source_path + ": its bundle asset '" + m.name + "' collides with another module or asset");
    }
    bundle.assets.push_back(std::move(m));
  }
  std::sort(bundle.assets.begin(), bundle.assets.end(),
            [](const SourceAsset& a, const SourceAsset& b) { return a.name < b.name; });
}

// Walks the dependencies depth first and fills a bundle's all_dependencies once those it depends
// on are finished, so their lists can be merged in. If a depends on b and b on c, then c gets
// nothing, b gets [c] and a gets [b, c].
void resolve_dependencies(SourceTree& tree) {
  enum class Mark { None, Visiting, Done };
  std::map<std::string, Mark> marks;
  std::function<void(SourceBundle&, std::vector<std::string>&)> visit = [&](SourceBundle& b,
                                                                            std::vector<std::string>& path) {
    // The recursive calls insert more marks while this reference is held; std::map keeps it valid,
    // so the final Done reaches the right entry.
    Mark& m = marks[b.name];
    if (m == Mark::Done) return;
    if (m == Mark::Visiting) {
      std::string cycle;
      // A Visiting bundle is still on the path, so the search finds it. With the path a, b, c and
      // c depending on b, the message reads "b -> c -> b", leaving out a, which merely leads to
      // the cycle.
      auto start = std::find(path.begin(), path.end(), b.name);
      for (auto it = start; it != path.end(); ++it) cycle += *it + " -> ";
      throw PackError("dependency cycle: " + cycle + b.name);
    }
    m = Mark::Visiting;
    path.push_back(b.name);
    std::vector<std::string> all;
    auto add = [&](const std::string& name) {
      // Keeps the first position of a name reached twice: if a depends on b and c, and both depend
      // on d, a gets [b, d, c].
      if (std::find(all.begin(), all.end(), name) == all.end()) all.push_back(name);
    };
    for (const auto& dep : b.dependencies) {
      auto it = tree.bundles.find(dep);
      if (it == tree.bundles.end()) {
        throw PackError(b.source_dir + "/bundle.json: depends on '" + dep + "', which no folder makes");
      }
      if (dep == b.name) throw PackError("dependency cycle: " + b.name + " -> " + b.name);
      visit(it->second, path);
      add(dep);
      for (const auto& d : it->second.all_dependencies) add(d);
    }
    b.all_dependencies = std::move(all);
    path.pop_back();
    m = Mark::Done;
  };
  for (auto& [name, bundle] : tree.bundles) {
    // The path starts empty for each root, but the marks are shared, so a bundle finished in an
    // earlier walk returns at once.
    std::vector<std::string> path;
    visit(bundle, path);
  }
}

void check_file_collisions(const SourceTree& tree) {
  // A bundle is written to the file StreamingAssets/<name>: no bundle may also be a folder.
  for (const auto& [name, b] : tree.bundles) {
    if (name == "android") throw PackError(b.source_dir + ": the bundle name 'android' is the manifest bundle's");
    // Names beginning with name + "/" sit together in the sorted map, and lower_bound lands on the
    // first of them. Looking at the key right after name would not do: "ui-x" sorts between "ui"
    // and "ui/a".
    auto next = tree.bundles.lower_bound(name + "/");
    if (next != tree.bundles.end() && next->first.starts_with(name + "/")) {
      throw PackError("bundle '" + name + "' would be both a file and the folder of bundle '" + next->first +
                      "': move the assets of " + b.source_dir + " into a subfolder");
    }
  }
}

}  // namespace

bool is_known_asset(const std::string& file_name) {
  // The engine's own table decides, so the pack accepts exactly what the engine can load. A bare
  // extension (".txt") names no asset, and only the pack writes a bundle manifest.
  const engine::AssetKind kind = engine::asset_kind_for(file_name);
  if (kind == engine::AssetKind::Unknown || kind == engine::AssetKind::Manifest) return false;
  const std::string l = engine::ascii_lower(file_name);
  for (const auto& e : engine::asset_type_table()) {
    // The first extension that matches decides, and the name must be longer than it: "a.txt" has 5
    // characters against 4 and passes, ".txt" does not.
    if (ends_with(l, std::string(e.extension))) return l.size() > e.extension.size();
  }
  return false;
}

std::string known_extensions() {
  std::string out;
  for (const auto& e : engine::asset_type_table()) out += (out.empty() ? "" : " ") + std::string(e.extension);
  return out;
}

std::string module_asset_name(const std::string& module) {
  const size_t slash = module.rfind('/');
  const std::string base = slash == std::string::npos ? module : module.substr(slash + 1);
  std::string rest = module;
  // An empty base, from a module name ending in "/", would match at position 0 forever.
  if (!base.empty()) {
    // The search resumes where the last match was erased, so text joined across that point is not
    // matched again: "aabb/ab" leaves "ab/" and gives "ab_ab.lua.txt". Changing this would break
    // the match with the script host's rule.
    for (size_t at = rest.find(base); at != std::string::npos; at = rest.find(base, at)) rest.erase(at, base.size());
  }
  std::replace(rest.begin(), rest.end(), '/', '_');
  return rest + base + ".lua.txt";
}

SourceTree read_source_tree(const std::string& root) {
  const fs::path r(root);
  std::error_code ec;
  // With the error code, a path that cannot be examined is reported as a missing source instead of
  // raising a filesystem error.
  if (!fs::is_directory(r, ec)) throw PackError("no such source directory '" + root + "'");
  SourceTree tree;
  tree.root = root;
  const fs::path bundles = r / "bundles";
  if (fs::is_directory(bundles)) scan_bundles(bundles, tree);
  const fs::path lua = r / "LuaScripts";
  if (fs::is_directory(lua)) scan_lua(lua, tree);
  if (tree.bundles.empty()) {
    throw PackError("'" + root +
                    "' has no bundles/ folder with assets and no LuaScripts/ (is this a game source tree?)");
  }
  // Runs after scan_lua so that a folder's bundle can declare a dependency on "luascript/b_lua".
  resolve_dependencies(tree);
  check_file_collisions(tree);
  return tree;
}

}  // namespace kel::pack
