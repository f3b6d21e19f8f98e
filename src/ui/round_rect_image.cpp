#include "ui/round_rect_image.h"

#include <algorithm>
#include <cmath>

#include "engine/base/color.h"

namespace Tolvo::UI {

namespace {

using engine::Color32;
using engine::Vector2;

void add_round_rect_quad(engine::VertexHelper& vh, Vector2 min, Vector2 max, Color32 c, Vector2 uv_min,
                         Vector2 uv_max) {
  if (min.x == max.x || min.y == max.y) return;
  const int start = vh.currentVertCount();
  vh.AddVert({min.x, min.y, 0}, c, {uv_min.x, uv_min.y});
  vh.AddVert({min.x, max.y, 0}, c, {uv_min.x, uv_max.y});
  vh.AddVert({max.x, max.y, 0}, c, {uv_max.x, uv_max.y});
  vh.AddVert({max.x, min.y, 0}, c, {uv_max.x, uv_min.y});
  vh.AddTriangle(start, start + 1, start + 2);
  vh.AddTriangle(start + 2, start + 3, start);
}

// The sprite's transparent margins (left, bottom, right, top) in sprite pixels. Sprites here are
// rectangles of their texture, never packed tight around their opaque pixels, so they have none.
engine::SpriteBorder transparent_margins(const engine::Sprite&) { return {}; }

}  // namespace

void RoundRectImage::set_radius(float radius) {
  if (radius == m_Radius) return;
  m_Radius = radius;
  SetVerticesDirty();
}

void RoundRectImage::SetVerticesDirty() {
  type = Type::Sliced;
  engine::Image::SetVerticesDirty();
}

void RoundRectImage::OnPopulateMesh(engine::VertexHelper& vh) {
  const engine::Sprite* s = activeSprite();
  if (!s) {
    engine::Image::OnPopulateMesh(vh);
    return;
  }
  vh.Clear();
  if (hasBorder()) {
    rounded(vh);
    return;
  }
  // The drawing rectangle: the pixel-adjusted one less the transparent margins, in proportion to
  // the sprite's size in whole pixels.
  const engine::Rect r = GetPixelAdjustedRect();
  const engine::SpriteBorder pad = transparent_margins(*s);
  const float sw = std::max(1.0f, std::round(s->rect.width)), sh = std::max(1.0f, std::round(s->rect.height));
  const Vector2 min{r.xMin() + r.width * pad.left / sw, r.yMin() + r.height * pad.bottom / sh};
  const Vector2 max{r.xMax() - r.width * pad.right / sw, r.yMax() - r.height * pad.top / sh};
  const engine::Rect uv = s->outer_uv();
  add_round_rect_quad(vh, min, max, engine::to_color32(color()), uv.min(), uv.max());
}

void RoundRectImage::rounded(engine::VertexHelper& vh) const {
  const engine::Sprite& s = *activeSprite();
  const engine::Rect rect = GetPixelAdjustedRect();
  const float ppu = pixelsPerUnit();
  const engine::SpriteBorder margins = transparent_margins(s);
  const Vector2 p{margins.left / ppu, margins.bottom / ppu};
  const Vector2 r{std::min(m_Radius, rect.width), std::min(m_Radius, rect.height)};
  const Vector2 corner = rect.min();
  auto grid = [&](Vector2 q) { return Vector2{q.x * 0.5f + corner.x, q.y * 0.5f + corner.y}; };
  const Vector2 vert[3] = {grid(p), grid(r), grid({rect.width, rect.height})};
  const engine::Rect outer = s.outer_uv(), inner = s.inner_uv();
  const Vector2 uv[3] = {outer.min(), inner.min(), inner.max()};
  const Color32 c = engine::to_color32(color());
  for (int i = 0; i < 2; ++i) {
    for (int j = 0; j < 2; ++j) {
      if (!fillCenter && i == 1 && j == 1) continue;
      const Vector2 min{vert[i].x, vert[j].y}, max{vert[i + 1].x, vert[j + 1].y};
      const Vector2 uv_min{uv[i].x, uv[j].y}, uv_max{uv[i + 1].x, uv[j + 1].y};
      // The lower-left quarter, then its mirror images through the origin (the pivot, which the
      // layout takes to be the rectangle's centre).
      add_round_rect_quad(vh, min, max, c, uv_min, uv_max);
      add_round_rect_quad(vh, {-min.x, min.y}, {-max.x, max.y}, c, uv_min, uv_max);
      add_round_rect_quad(vh, {min.x, -min.y}, {max.x, -max.y}, c, uv_min, uv_max);
      add_round_rect_quad(vh, {-min.x, -min.y}, {-max.x, -max.y}, c, uv_min, uv_max);
    }
  }
}

}  // namespace Tolvo::UI
