// A game source tree written by a test and packed with the pack code (kel pack) into a package,
// both in one temporary folder; and the small media files tests put in bundles (PNG, WAV, Ogg).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/math.h"
#include "support/temp_package.h"

namespace kel::test {

class PackedGame {
 public:
  // SOURCE/bundles/<bundle_dir>/<file>; the bundle is named by the folder path in lower case.
  void add(std::string_view bundle_dir, std::string_view file, std::string_view bytes) const;
  // SOURCE/bundles/<bundle_dir>/bundle.json with these dependencies.
  void depends(std::string_view bundle_dir, const std::vector<std::string>& dependencies) const;
  // Any other source file (Resources/..., LuaScripts/...).
  void write_source(std::string_view relative, std::string_view bytes) const;
  // Packs SOURCE into the package folder (again, after more files) and returns the package path.
  std::string pack() const;

  std::string source() const { return dir_.file("src"); }
  std::string package() const { return dir_.file("pkg"); }
  // package() + "/StreamingAssets/" + relative
  std::string streaming(std::string_view relative) const;

 private:
  TempPackage dir_;
};

// A PNG of `width` x `height` pixels of one colour.
std::string png_bytes(int width, int height, engine::Color32 colour);
// A 16-bit PCM WAV file of interleaved `samples`.
std::string wav_bytes(int channels, int rate, const std::vector<int16_t>& samples);
// An Ogg Vorbis file of interleaved float `samples`.
std::string ogg_bytes(int channels, int rate, const std::vector<float>& samples);

}  // namespace kel::test
