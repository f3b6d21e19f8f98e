// The baked animations a pack makes itself: every SOURCE/models/NAME.gltf (or .glb) is baked as
// kel anim bake does, its files (NAME.gpuanim.json, NAME.mesh.json, NAME_matrices.bytes, NAME.mat,
// NAME.prefab) becoming assets of the bundle "gpuanim/b_models". A source tree that also holds one
// of those files in bundles/gpuanim/b_models is refused: one of the two would be lost.
#pragma once

#include <filesystem>

#include "pack/source_tree.h"

namespace kel::pack {

inline constexpr const char* kModelBundle = "gpuanim/b_models";

// Adds the baked files to `tree`. Throws PackError naming the model and what is wrong with it.
// Returns how many models it baked.
int add_baked_models(SourceTree& tree, const std::filesystem::path& source);

}  // namespace kel::pack
