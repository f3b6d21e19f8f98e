/*
 * Serves text, pixels and sprite rectangles from memory. A Texture2D stores its pixels row by row
 * in one of two arrays: Color32 values, or four 16-bit halves per pixel for RGBAHalf. The
 * constructors size the array, LoadRawTextureData overwrites it, and the getters read it with
 * coordinates clamped to the edges. A Sprite shares ownership of its texture and expresses its
 * pixel rectangle as fractions of the texture's size.
 */
#include "engine/content/asset.h"

#include <algorithm>

#include "engine/base/half_float.h"
#include "engine/base/logger.h"

namespace engine {

std::string_view TextAsset::text() const {
  std::string_view t = bytes_;
  // Skips a UTF-8 byte order mark in the view only; bytes_ keeps it.
  if (t.starts_with("\xEF\xBB\xBF")) t.remove_prefix(3);
  return t;
}

Texture2D::Texture2D(std::string name, int width, int height, std::vector<Color32> pixels)
    : Asset(std::move(name)), width_(std::max(0, width)), height_(std::max(0, height)), pixels_(std::move(pixels)) {
  // The index arithmetic relies on exactly width * height entries: missing pixels become opaque
  // white and surplus ones are dropped.
  pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
}

Color32 Texture2D::GetPixel(int x, int y) const {
  // Covers zero-sized textures and RGBAHalf ones, whose data is in half_pixels_. It must come
  // before the clamps, which need an upper bound of at least 0.
  if (pixels_.empty()) return Color32{0, 0, 0, 0};
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  // In a texture 4 pixels wide, (1, 2) is index 2 * 4 + 1 = 9.
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

Texture2D::Texture2D(std::string name, int width, int height, TextureFormat format, bool mipChain, bool linear)
    : Asset(std::move(name)),
      width_(std::max(0, width)),
      height_(std::max(0, height)),
      format_(format),
      mip_chain_(mipChain),
      linear_(linear) {
  const size_t n = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  if (format_ == TextureFormat::RGBAHalf) {
    // Zero halves make this format start as transparent black, while the other branch starts as
    // opaque white.
    half_pixels_.assign(n * 4, 0);
  } else {
    pixels_.resize(n);
  }
}

bool Texture2D::LoadRawTextureData(std::span<const uint8_t> bytes, std::string* error) {
  const size_t n = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  const size_t want = n * bytes_per_pixel(format_);
  // The size must match exactly, and it is checked before anything is written, so a rejected call
  // leaves the pixels as they were.
  if (bytes.size() != want) {
    const std::string line = "Texture2D.LoadRawTextureData: '" + name() + "' got " + std::to_string(bytes.size()) +
                             " bytes, but a " + std::to_string(width_) + " x " + std::to_string(height_) +
                             (format_ == TextureFormat::RGBAHalf ? " RGBAHalf" : " RGBA32") + " texture takes " +
                             std::to_string(want);
    log().error(line);
    if (error) *error = line;
    return false;
  }
  if (format_ == TextureFormat::RGBAHalf) {
    // Each half arrives low byte first and is assembled by shifts, whatever the host's byte order:
    // bytes 00 3C give 0x3C00, which is 1.0.
    for (size_t i = 0; i < n * 4; ++i)
      half_pixels_[i] = static_cast<uint16_t>(bytes[2 * i] | (static_cast<uint16_t>(bytes[2 * i + 1]) << 8));
  } else {
    for (size_t i = 0; i < n; ++i) pixels_[i] = {bytes[4 * i], bytes[4 * i + 1], bytes[4 * i + 2], bytes[4 * i + 3]};
  }
  return true;
}

Vector4 Texture2D::GetPixelFloat(int x, int y) const {
  // Tests the size and not pixels_, which is empty for RGBAHalf.
  if (width_ == 0 || height_ == 0) return {};
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const size_t i = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  if (format_ == TextureFormat::RGBAHalf) {
    const uint16_t* h = half_pixels_.data() + i * 4;
    return {half_to_float(h[0]), half_to_float(h[1]), half_to_float(h[2]), half_to_float(h[3])};
  }
  const Color32 c = pixels_[i];
  return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

Sprite::Sprite(std::string name, std::shared_ptr<Texture2D> texture, Rect rect_in)
    : Asset(std::move(name)), rect(rect_in), texture_(std::move(texture)) {}

namespace {
Rect to_uv(const Texture2D* t, float x0, float y0, float x1, float y1) {
  // A missing or zero-sized texture gives an empty rectangle instead of a division by zero.
  if (!t || t->width() == 0 || t->height() == 0) return {};
  const float w = static_cast<float>(t->width());
  const float h = static_cast<float>(t->height());
  // Rect takes a size, so the far corner becomes a difference: x from 32 to 96 in a 128-pixel
  // texture gives 0.25 and width 0.5.
  return {x0 / w, y0 / h, (x1 - x0) / w, (y1 - y0) / h};
}
}  // namespace

Rect Sprite::outer_uv() const {
  return to_uv(texture_.get(), rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
}

Rect Sprite::inner_uv() const {
  // Each border moves its edge inwards; bottom belongs to the low y edge and top to the high one.
  // A 64-pixel-wide sprite at x 0 with side borders of 8 spans 8 to 56.
  return to_uv(texture_.get(), rect.x + border.left, rect.y + border.bottom, rect.x + rect.width - border.right,
               rect.y + rect.height - border.top);
}

}  // namespace engine
