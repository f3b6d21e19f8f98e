/*
 * Bakes each glTF model in the source's models folder and adds the resulting files to the model
 * bundle in memory. One model can yield several assets, and each is checked against the whole
 * bundle before it goes in, so neither source files nor the output of earlier models is replaced.
 */
#include "pack/derived_models.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "anim/gltf_baker.h"

namespace kel::pack {

namespace fs = std::filesystem;

int add_baked_models(SourceTree& tree, const fs::path& source) {
  const fs::path models = source / "models";
  std::error_code ec;
  if (!fs::is_directory(models, ec)) return 0;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(models, ec)) {
    const std::string ext = e.path().extension().string();
    if (e.is_regular_file(ec) && (ext == ".gltf" || ext == ".glb")) files.push_back(e.path());
  }
  if (files.empty()) return 0;
  // Directory order is unspecified; sorting makes the baking order, and the clash reported first,
  // repeatable.
  std::sort(files.begin(), files.end());
  SourceBundle& bundle = tree.bundles[kModelBundle];
  bundle.name = kModelBundle;
  std::map<std::string, std::string> made_by;  // asset -> the model it was baked from
  for (const fs::path& file : files) {
    anim::BakeOptions options;
    options.model = file.string();
    std::vector<anim::BakedFile> baked;
    anim::BakeReport report;
    std::string error;
    if (!anim::bake_gltf_files(options, baked, report, error)) throw PackError(error);
    for (auto& f : baked) {
      for (const SourceAsset& asset : bundle.assets) {
        if (asset.name == f.name) {
          // A baked asset has no source path, so the message takes its model from made_by. A file
          // from the source tree is not in that map and gives its own path.
          const auto by = made_by.find(f.name);
          throw PackError("'" + (by != made_by.end() ? by->second : asset.source_path) + "' and '" +
                          file.generic_string() + "' both make " + kModelBundle + "/" + f.name + "; keep one");
        }
      }
      made_by[f.name] = file.generic_string();
      SourceAsset asset;  // made here: no source file to read it from
      asset.name = f.name;
      asset.bytes.assign(f.bytes.begin(), f.bytes.end());
      bundle.assets.push_back(std::move(asset));
    }
  }
  std::sort(bundle.assets.begin(), bundle.assets.end(),
            [](const SourceAsset& a, const SourceAsset& b) { return a.name < b.name; });
  // Counts models, not the files baked from them.
  return static_cast<int>(files.size());
}

}  // namespace kel::pack
