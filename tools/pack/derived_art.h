// The motions a pack builds itself: every SOURCE/art/NAME.txt (art text, docs/motion-art.md) and
// NAME.xp (a REXPaint image, one clip "Idle" at 100 ms a frame) becomes the asset NAME.bytes of
// the bundle "ascii/b_motions", where the scripts' motion loads look for it. A source tree that
// also holds bundles/ascii/b_motions/NAME.bytes is refused: one of the two would be lost.
#pragma once

#include <filesystem>

#include "pack/source_tree.h"

namespace kel::pack {

inline constexpr const char* kMotionBundle = "ascii/b_motions";

// Adds the built motions to `tree`. Throws PackError naming the file and line of a bad art file.
// Returns how many it built.
int add_art_motions(SourceTree& tree, const std::filesystem::path& source);

}  // namespace kel::pack
