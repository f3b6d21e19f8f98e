/*
 * Builds a motion asset from each art file in the source's art folder and adds it to the motion
 * bundle in memory. The files are handled in sorted order, and a name clash or a build error stops
 * the work with an exception.
 */
#include "pack/derived_art.h"

#include <algorithm>
#include <vector>

#include "motion/motion_build.h"
#include "motion/motion_writer.h"

namespace kel::pack {

namespace fs = std::filesystem;

int add_art_motions(SourceTree& tree, const fs::path& source) {
  const fs::path art = source / "art";
  std::error_code ec;
  if (!fs::is_directory(art, ec)) return 0;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(art, ec)) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file(ec) && (ext == ".txt" || ext == ".xp")) files.push_back(e.path());
  }
  if (files.empty()) return 0;
  std::sort(files.begin(), files.end());
  SourceBundle& bundle = tree.bundles[kMotionBundle];
  bundle.name = kMotionBundle;
  for (const fs::path& file : files) {
    const std::string name = file.stem().string() + ".bytes";
    // Assets built in earlier rounds are in this list too, so NAME.txt beside NAME.xp is refused
    // as well.
    for (const SourceAsset& asset : bundle.assets) {
      if (asset.name == name) {
        throw PackError("'" + asset.source_path + "' and '" + file.generic_string() + "' both make " + kMotionBundle +
                        "/" + name + "; keep one");
      }
    }
    motion::BuildSource input;
    input.path = file.string();
    motion::BuildResult built = motion::BuildArt({input});
    if (!built.error.empty()) throw PackError(built.error);
    SourceAsset asset;
    // The source path stays empty, which tells pack() to take the bytes from here instead of
    // reading a file.
    asset.name = name;
    asset.bytes = motion::WriteMotion(built.art);
    bundle.assets.push_back(std::move(asset));
  }
  std::sort(bundle.assets.begin(), bundle.assets.end(),
            [](const SourceAsset& a, const SourceAsset& b) { return a.name < b.name; });
  return static_cast<int>(files.size());
}

}  // namespace kel::pack
