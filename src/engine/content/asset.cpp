#include "engine/content/asset.h"

#include <algorithm>

namespace engine {

std::string_view TextAsset::text() const {
  std::string_view t = bytes_;
  if (t.starts_with("\xEF\xBB\xBF")) t.remove_prefix(3);
  return t;
}

Texture2D::Texture2D(std::string name, int width, int height, std::vector<Color32> pixels)
    : Asset(std::move(name)), width_(std::max(0, width)), height_(std::max(0, height)), pixels_(std::move(pixels)) {
  pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_));
}

Color32 Texture2D::GetPixel(int x, int y) const {
  if (pixels_.empty()) return Color32{0, 0, 0, 0};
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  return pixels_[static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)];
}

Sprite::Sprite(std::string name, std::shared_ptr<Texture2D> texture, Rect rect_in)
    : Asset(std::move(name)), rect(rect_in), texture_(std::move(texture)) {}

namespace {
Rect to_uv(const Texture2D* t, float x0, float y0, float x1, float y1) {
  if (!t || t->width() == 0 || t->height() == 0) return {};
  const float w = static_cast<float>(t->width());
  const float h = static_cast<float>(t->height());
  return {x0 / w, y0 / h, (x1 - x0) / w, (y1 - y0) / h};
}
}  // namespace

Rect Sprite::outer_uv() const {
  return to_uv(texture_.get(), rect.x, rect.y, rect.x + rect.width, rect.y + rect.height);
}

Rect Sprite::inner_uv() const {
  return to_uv(texture_.get(), rect.x + border.left, rect.y + border.bottom, rect.x + rect.width - border.right,
               rect.y + rect.height - border.top);
}

}  // namespace engine
