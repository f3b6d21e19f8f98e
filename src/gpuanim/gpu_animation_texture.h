// Lays the baked frames of an animation into its matrix texture: for every clip in order, every
// frame in order, every bone in order, the bone matrix's top three rows as three RGBAHalf pixels
// (little-endian halves). Pixel i stands at column i mod textureWidth, row i div textureWidth.
#pragma once

#include <string>

#include "gpuanim/gpu_animation.h"

namespace kel::gpuanim {

// Sets every clip's splitIdxInPixels and the animation's textureWidth and textureHeight (the
// width a power of two, the texture about square) and returns the texture's bytes. Every frame
// must have a matrix a bone; empty with `error` set otherwise.
std::string bake_matrix_texture(K4Engine::GpuAnimation::GpuAnimation& animation, std::string* error = nullptr);

}  // namespace kel::gpuanim
