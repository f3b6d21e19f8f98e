/*
 * Packs bone matrices into half-float pixels in two passes. The first checks every frame's matrix
 * count and adds up the pixels, so a failure leaves the animation unchanged; the second writes the
 * pixels and records where each clip starts.
 */
#include "gpuanim/gpu_animation_texture.h"

#include <cmath>

#include "engine/base/half_float.h"

namespace kel::gpuanim {

std::string bake_matrix_texture(K4Engine::GpuAnimation::GpuAnimation& animation, std::string* error) {
  const size_t bones = animation.bones.size();
  size_t pixels = 0;
  for (auto& clip : animation.clips) {
    for (size_t f = 0; f < clip.frames.size(); ++f) {
      if (clip.frames[f].matrices.size() != bones) {
        if (error)
          *error = "clip '" + clip.name + "' frame " + std::to_string(f) + " has " +
                   std::to_string(clip.frames[f].matrices.size()) + " matrices for " + std::to_string(bones) + " bones";
        return {};
      }
    }
    // Clips of 30 and 15 frames with 20 bones need 1800 + 900 = 2700 pixels.
    pixels += clip.frames.size() * bones * 3;
  }
  if (pixels == 0) {
    if (error) *error = "no frames to bake";
    return {};
  }
  // For 2700 pixels the width doubles to 64, since 32 x 32 is too small, and the height rounds up
  // to 43.
  size_t width = 1;
  while (width * width < pixels) width *= 2;
  const size_t height = (pixels + width - 1) / width;
  animation.textureWidth = static_cast<int32_t>(width);
  animation.textureHeight = static_cast<int32_t>(height);

  // Four halves make 8 bytes a pixel; the unused tail, 52 pixels in that example, stays zero.
  std::string bytes(width * height * 8, '\0');
  size_t at = 0;  // pixel index
  auto put = [&](float v, size_t channel) {
    const uint16_t h = engine::float_to_half(v);
    bytes[at * 8 + channel * 2] = static_cast<char>(h & 0xFF);
    bytes[at * 8 + channel * 2 + 1] = static_cast<char>(h >> 8);
  };
  for (auto& clip : animation.clips) {
    // The running pixel index is the clip's start: 0, then 1800 in that example.
    clip.splitIdxInPixels = static_cast<int32_t>(at);
    for (const auto& frame : clip.frames)
      for (const auto& m : frame.matrices)
        for (int row = 0; row < 3; ++row, ++at)
          for (int c = 0; c < 4; ++c) put(m.m[row][c], static_cast<size_t>(c));
  }
  return bytes;
}

}  // namespace kel::gpuanim
