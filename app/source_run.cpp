#include "app/source_run.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/md5.h"
#include "pack/packer.h"
#include "pack/staged_pack.h"

namespace kel::app {

namespace {

namespace fs = std::filesystem;

constexpr const char* kCache = ".kel-cache";

// Every file of the tree but the cache and hidden folders: path, size and modification time.
std::string fingerprint(const fs::path& source) {
  std::vector<std::string> lines;
  std::error_code ec;
  fs::recursive_directory_iterator it(source, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (it->is_directory(ec) && name.starts_with('.')) {
      it.disable_recursion_pending();
      continue;
    }
    if (!it->is_regular_file(ec)) continue;
    const auto size = it->file_size(ec);
    const auto time = it->last_write_time(ec).time_since_epoch().count();
    lines.push_back(fs::relative(it->path(), source, ec).generic_string() + "\t" + std::to_string(size) + "\t" +
                    std::to_string(time));
  }
  std::sort(lines.begin(), lines.end());
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return engine::md5_hex(std::vector<uint8_t>(all.begin(), all.end()));
}

}  // namespace

bool is_source_tree(const std::string& folder) {
  std::error_code ec;
  const fs::path p(folder);
  if (fs::exists(p / "StreamingAssets" / "AssetsVersion.json", ec)) return false;
  return fs::is_directory(p / "bundles", ec) || fs::is_directory(p / "LuaScripts", ec);
}

SourcePack pack_for_run(const std::string& source, bool check_scripts) {
  const fs::path cache = fs::path(source) / kCache;
  const fs::path package = cache / "package";
  const fs::path stamp = cache / "source.stamp";
  SourcePack out;
  out.package = package.string();
  const std::string now = fingerprint(source);
  std::error_code ec;
  if (fs::exists(package / "StreamingAssets" / "AssetsVersion.json", ec) && engine::read_file(stamp.string()) == now)
    return out;
  try {
    fs::create_directories(cache);
    std::ofstream(cache / ".gitignore") << "*\n";
    fs::remove(stamp, ec);  // a pack that fails half way leaves no stamp claiming it is current
    pack::PackOptions options{source, package.string(), std::nullopt, {}};
    options.check_scripts = check_scripts;
    // Built beside the package and swapped in: a failed re-pack under --dev leaves the running
    // game its package.
    pack::pack_replacing(options);
    std::ofstream(stamp) << now;
  } catch (const std::exception& e) {
    return {"", e.what(), false};
  }
  out.packed = true;
  return out;
}

}  // namespace kel::app
