#include "pack/staged_pack.h"

#include <filesystem>

#include "pack/source_tree.h"

namespace kel::pack {

namespace fs = std::filesystem;

PackResult pack_replacing(const PackOptions& options) {
  const fs::path out(options.output);
  const fs::path next = fs::path(options.output + ".next");
  const fs::path old = fs::path(options.output + ".old");
  std::error_code ec;
  if (fs::exists(out, ec)) {
    if (!fs::is_directory(out, ec)) throw PackError("output '" + out.string() + "' exists and is not a folder");
    if (!fs::exists(out / "StreamingAssets" / "AssetsVersion.json", ec) && !fs::is_empty(out, ec)) {
      throw PackError("output '" + out.string() +
                      "' is a non-empty folder that holds no package; choose an empty or new folder");
    }
  }
  // Left over from a pack that was killed half way: neither holds anything of the user's.
  fs::remove_all(next, ec);
  fs::remove_all(old, ec);
  PackOptions staged = options;
  staged.output = next.string();
  PackResult result;
  try {
    result = pack(staged);
  } catch (...) {
    fs::remove_all(next, ec);
    throw;
  }
  try {
    if (fs::exists(out)) fs::rename(out, old);
    fs::rename(next, out);
  } catch (const fs::filesystem_error& e) {
    // Put the old package back where the swap took it from.
    if (!fs::exists(out, ec) && fs::exists(old, ec)) fs::rename(old, out, ec);
    fs::remove_all(next, ec);
    throw PackError(std::string("cannot put the new package in place: ") + e.what());
  }
  // Files a running game still has open stay readable after this.
  fs::remove_all(old, ec);
  return result;
}

}  // namespace kel::pack
