/*
 * Turns a sprite, a rectangle and the fill settings into textured quads or triangle fans, and
 * tests hits against the sprite's alpha. OnPopulateMesh picks one builder by type; the builders
 * read the active sprite, so an override replaces the normal one in both drawing and hit tests.
 * Sizes in sprite pixels are divided by pixelsPerUnit() before they meet the rectangle. Fields
 * such as fillAmount are plain data: writing one does not mark the mesh dirty, unlike set_sprite.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/color.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kMaxTiles = 16384;  // per image; bigger counts grow the tiles instead

void add_quad(VertexHelper& vh, Vector2 min, Vector2 max, Color32 c, Vector2 uv_min, Vector2 uv_max) {
  const UIVertex quad[4] = {
      {{min.x, min.y, 0}, c, {uv_min.x, uv_min.y}},
      {{min.x, max.y, 0}, c, {uv_min.x, uv_max.y}},
      {{max.x, max.y, 0}, c, {uv_max.x, uv_max.y}},
      {{max.x, min.y, 0}, c, {uv_max.x, uv_min.y}},
  };
  vh.AddUIVertexQuad(quad);
}

// Borders (left, bottom, right, top) scaled down per axis when they do not fit the rectangle.
SpriteBorder adjusted(SpriteBorder b, const Rect& r) {
  // Both borders of an axis shrink by the same factor, which keeps their ratio: left 30 and right
  // 10 in a width of 20 give a factor of 0.5, so 15 and 5.
  const float h = b.left + b.right, v = b.bottom + b.top;
  if (h != 0 && r.width < h) {
    const float k = r.width / h;
    b.left *= k;
    b.right *= k;
  }
  if (v != 0 && r.height < v) {
    const float k = r.height / v;
    b.bottom *= k;
    b.top *= k;
  }
  return b;
}

// Maps a point of r linearly into uv. A point outside r lands outside uv, and an axis of zero size
// yields the low edge instead of a division by zero.
Vector2 uv_at(const Rect& r, const Rect& uv, Vector2 p) {
  const float fx = r.width != 0 ? (p.x - r.x) / r.width : 0;
  const float fy = r.height != 0 ? (p.y - r.y) / r.height : 0;
  return {uv.x + fx * uv.width, uv.y + fy * uv.height};
}

// The part of `r` seen from `c` between angle `a0` and `a0 + sweep` (degrees), as a fan around c.
// Angles are measured with the rectangle stretched to a unit square, so a fill of one half
// covers half of any rectangle.
void add_sector(VertexHelper& vh, const Rect& r, const Rect& uv, Vector2 c, float a0, float sweep, Color32 color) {
  const Rect unit{0, 0, 1, 1};
  auto to_unit = [&](Vector2 p) {
    return Vector2{r.width != 0 ? (p.x - r.x) / r.width : 0, r.height != 0 ? (p.y - r.y) / r.height : 0};
  };
  auto from_unit = [&](Vector2 p) { return Vector2{r.x + p.x * r.width, r.y + p.y * r.height}; };
  const Vector2 uc = to_unit(c);
  // Follows a ray from the centre to the nearest side of the unit square. From (0.5, 0.5) at 0
  // degrees t is 0.5, which gives (1, 0.5). Near-zero components are skipped, as dividing by them
  // would blow up.
  auto boundary = [&](float deg) {
    const float a = deg * kPi / 180.0f;
    const float dx = std::cos(a), dy = std::sin(a);
    float t = 1e30f;
    if (dx > 1e-6f) t = std::min(t, (unit.xMax() - uc.x) / dx);
    if (dx < -1e-6f) t = std::min(t, (unit.xMin() - uc.x) / dx);
    if (dy > 1e-6f) t = std::min(t, (unit.yMax() - uc.y) / dy);
    if (dy < -1e-6f) t = std::min(t, (unit.yMin() - uc.y) / dy);
    if (t > 1e29f || t < 0) t = 0;
    return Vector2{uc.x + dx * t, uc.y + dy * t};
  };
  struct Corner {
    float along;
    Vector2 p;
  };
  std::vector<Corner> corners;
  const Vector2 all[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const float dir = sweep < 0 ? -1.0f : 1.0f;
  for (const auto& p : all) {
    // A corner that coincides with the centre, as in Radial90, has no direction and must not join
    // the rim.
    if ((p - uc).magnitude() < 1e-4f) continue;
    const float deg = std::atan2(p.y - uc.y, p.x - uc.x) * 180.0f / kPi;
    // Degrees travelled from a0 in the sweep's direction, wrapped to 0..360. For a clockwise sweep
    // from 90, a corner at 45 lies 45 along and one at 135 lies 315 along.
    float along = std::fmod((deg - a0) * dir, 360.0f);
    if (along < 0) along += 360.0f;
    // Corners at either end of the sweep are left out because the two boundary points already
    // cover them.
    if (along > 1e-3f && along < std::fabs(sweep) - 1e-3f) corners.push_back({along, p});
  }
  std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.along < b.along; });
  std::vector<Vector2> rim;
  rim.push_back(boundary(a0));
  for (const auto& k : corners) rim.push_back(k.p);
  rim.push_back(boundary(a0 + sweep));
  // The buffer may already hold vertices, so the triangle indices start from its current count.
  const int centre = vh.currentVertCount();
  vh.AddVert({c.x, c.y, 0}, color, uv_at(r, uv, c));
  for (const auto& u : rim) {
    const Vector2 p = from_unit(u);
    vh.AddVert({p.x, p.y, 0}, color, uv_at(r, uv, p));
  }
  for (int i = 0; i + 1 < static_cast<int>(rim.size()); ++i) vh.AddTriangle(centre, centre + 1 + i, centre + 2 + i);
}

}  // namespace

void Image::set_sprite(std::shared_ptr<Sprite> sprite) {
  if (sprite == sprite_) return;
  sprite_ = std::move(sprite);
  SetAllDirty();
}

bool Image::hasBorder() const {
  const Sprite* s = activeSprite();
  return s && !s->border.empty();
}

float Image::pixelsPerUnit() const {
  const Sprite* s = activeSprite();
  const float ppu = (s && s->pixelsPerUnit > 0 ? s->pixelsPerUnit : 1.0f) * pixelsPerUnitMultiplier;
  // A zero or negative multiplier falls back to 1, so callers can divide by the result.
  return ppu > 1e-6f ? ppu : 1.0f;
}

const Texture2D* Image::mainTexture() const {
  const Sprite* s = activeSprite();
  return s ? s->texture().get() : nullptr;
}

void Image::SetNativeSize() {
  const Sprite* s = activeSprite();
  RectTransform* rt = rectTransform();
  if (!s || !rt) return;
  const float ppu = pixelsPerUnit();
  // With both anchors on one point the parent's size adds nothing, so sizeDelta alone is the size.
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = {s->rect.width / ppu, s->rect.height / ppu};
  SetAllDirty();
}

Rect Image::drawing_rect() const {
  Rect r = GetPixelAdjustedRect();
  const Sprite* s = activeSprite();
  if (!preserveAspect || !s || s->rect.height <= 0 || r.height <= 0 || r.width <= 0) return r;
  const float aspect = s->rect.width / s->rect.height;
  const RectTransform* rt = rectTransform();
  const Vector2 pivot = rt ? rt->pivot : Vector2{0.5f, 0.5f};
  // The longer side is cut and the spare room split by the pivot: a square sprite in a 200 by 100
  // rectangle becomes 100 wide, moved right by 50 when pivot.x is 0.5.
  if (r.width / r.height > aspect) {
    const float w = r.height * aspect;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  } else {
    const float h = r.width / aspect;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  }
  return r;
}

void Image::OnPopulateMesh(VertexHelper& vh) {
  vh.Clear();
  const Color32 c = to_color32(color());
  const Sprite* s = activeSprite();
  const Rect uv = s ? s->outer_uv() : Rect{0, 0, 1, 1};
  // Without a sprite the type is ignored, and sliced() is reached only with a border, so it can
  // dereference the sprite. Only Simple and Filled honour preserveAspect.
  switch (s ? type : Type::Simple) {
    case Type::Simple: simple(vh, drawing_rect(), uv, c); break;
    case Type::Sliced:
      if (hasBorder()) {
        sliced(vh, GetPixelAdjustedRect(), c);
      } else {
        simple(vh, GetPixelAdjustedRect(), uv, c);
      }
      break;
    case Type::Tiled: tiled(vh, GetPixelAdjustedRect(), c); break;
    case Type::Filled: filled(vh, drawing_rect(), uv, c); break;
  }
}

void Image::simple(VertexHelper& vh, Rect r, Rect uv, Color32 c) const {
  add_quad(vh, r.min(), r.max(), c, uv.min(), uv.max());
}

void Image::sliced(VertexHelper& vh, Rect r, Color32 c) const {
  const Sprite& s = *activeSprite();
  const float ppu = pixelsPerUnit();
  SpriteBorder b = s.border;
  // Only the positions shrink here; the UVs keep the full border, so tight corners are squeezed
  // rather than cropped.
  b = adjusted({b.left / ppu, b.bottom / ppu, b.right / ppu, b.top / ppu}, r);
  const Rect outer = s.outer_uv(), inner = s.inner_uv();
  const float xs[4] = {r.xMin(), r.xMin() + b.left, r.xMax() - b.right, r.xMax()};
  const float ys[4] = {r.yMin(), r.yMin() + b.bottom, r.yMax() - b.top, r.yMax()};
  const float us[4] = {outer.xMin(), inner.xMin(), inner.xMax(), outer.xMax()};
  const float vs[4] = {outer.yMin(), inner.yMin(), inner.yMax(), outer.yMax()};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (!fillCenter && i == 1 && j == 1) continue;
      add_quad(vh, {xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, c, {us[i], vs[j]}, {us[i + 1], vs[j + 1]});
    }
  }
}

void Image::tiled(VertexHelper& vh, Rect r, Color32 c) const {
  const Sprite* s = activeSprite();
  if (!s) {
    simple(vh, r, {0, 0, 1, 1}, c);
    return;
  }
  const float ppu = pixelsPerUnit();
  const Rect outer = s->outer_uv(), inner = s->inner_uv();
  const SpriteBorder raw = s->border;
  // A tile is the sprite's middle without its borders: 32 pixels with borders of 8 on both sides
  // at 1 pixel per unit gives 16.
  float tile_w = (s->rect.width - raw.left - raw.right) / ppu;
  float tile_h = (s->rect.height - raw.bottom - raw.top) / ppu;
  const SpriteBorder b = adjusted({raw.left / ppu, raw.bottom / ppu, raw.right / ppu, raw.top / ppu}, r);
  const Vector2 uv_min = inner.min(), uv_max = inner.max();
  const float x_min = b.left, x_max = r.width - b.right, y_min = b.bottom, y_max = r.height - b.top;
  // Borders that use up the whole sprite leave no middle to repeat, so one tile spans the space
  // between them.
  if (tile_w <= 0) tile_w = x_max - x_min;
  if (tile_h <= 0) tile_h = y_max - y_min;
  // The loops below advance by the tile size and would never end with a size of zero.
  if (tile_w <= 0 || tile_h <= 0) return;
  const double nx = std::ceil((x_max - x_min) / tile_w), ny = std::ceil((y_max - y_min) / tile_h);
  if (nx * ny > kMaxTiles) {
    // The square root spreads the excess over both axes: 256 by 256 tiles are four times the
    // limit, so each side doubles and 128 by 128 remain.
    const float grow = static_cast<float>(std::sqrt(nx * ny / kMaxTiles));
    tile_w *= grow;
    tile_h *= grow;
  }
  const Vector2 o = r.min();
  auto at = [&](float x, float y) { return Vector2{o.x + x, o.y + y}; };
  if (fillCenter) {
    for (float y1 = y_min; y1 < y_max;) {
      float y2 = y1 + tile_h;
      Vector2 clipped = uv_max;
      if (y2 > y_max) {
        // The last row shows only the part of the tile that fits: 4 units left of a 16-unit tile
        // take a quarter of the UV height. This must run before y2 is cut, since it needs the full
        // tile height.
        clipped.y = uv_min.y + (uv_max.y - uv_min.y) * (y_max - y1) / (y2 - y1);
        y2 = y_max;
      }
      // The last column of the previous row may have cut this, so each row starts again from the
      // full width.
      clipped.x = uv_max.x;
      for (float x1 = x_min; x1 < x_max;) {
        float x2 = x1 + tile_w;
        if (x2 > x_max) {
          clipped.x = uv_min.x + (uv_max.x - uv_min.x) * (x_max - x1) / (x2 - x1);
          x2 = x_max;
        }
        add_quad(vh, at(x1, y1), at(x2, y2), c, uv_min, clipped);
        x1 = x2;
      }
      y1 = y2;
    }
  }
  // The frame below is drawn even when fillCenter is off. Its edges repeat along their length with
  // the same tile size as the middle, while the four corners are drawn once.
  if (b.empty()) return;
  Vector2 clipped = uv_max;
  for (float y1 = y_min; y1 < y_max;) {
    float y2 = y1 + tile_h;
    if (y2 > y_max) {
      clipped.y = uv_min.y + (uv_max.y - uv_min.y) * (y_max - y1) / (y2 - y1);
      y2 = y_max;
    }
    add_quad(vh, at(0, y1), at(x_min, y2), c, {outer.xMin(), uv_min.y}, {uv_min.x, clipped.y});
    add_quad(vh, at(x_max, y1), at(r.width, y2), c, {uv_max.x, uv_min.y}, {outer.xMax(), clipped.y});
    y1 = y2;
  }
  clipped = uv_max;
  for (float x1 = x_min; x1 < x_max;) {
    float x2 = x1 + tile_w;
    if (x2 > x_max) {
      clipped.x = uv_min.x + (uv_max.x - uv_min.x) * (x_max - x1) / (x2 - x1);
      x2 = x_max;
    }
    add_quad(vh, at(x1, 0), at(x2, y_min), c, {uv_min.x, outer.yMin()}, {clipped.x, uv_min.y});
    add_quad(vh, at(x1, y_max), at(x2, r.height), c, {uv_min.x, uv_max.y}, {clipped.x, outer.yMax()});
    x1 = x2;
  }
  add_quad(vh, at(0, 0), at(x_min, y_min), c, outer.min(), uv_min);
  add_quad(vh, at(x_max, 0), at(r.width, y_min), c, {uv_max.x, outer.yMin()}, {outer.xMax(), uv_min.y});
  add_quad(vh, at(0, y_max), at(x_min, r.height), c, {outer.xMin(), uv_max.y}, {uv_min.x, outer.yMax()});
  add_quad(vh, at(x_max, y_max), at(r.width, r.height), c, uv_max, outer.max());
}

void Image::filled(VertexHelper& vh, Rect r, Rect uv, Color32 c) const {
  const float f = std::clamp(fillAmount, 0.0f, 1.0f);
  if (f <= 0.001f) return;
  switch (fillMethod) {
    case FillMethod::Horizontal: {
      // Rectangle and UVs are cut by the same share, so the sprite is revealed, not squashed. For
      // x from 0 to 100, an amount of 0.25 and origin 1, the part runs from 75 to 100.
      Rect part = r, puv = uv;
      part.width = r.width * f;
      puv.width = uv.width * f;
      if (fillOrigin == 1) {
        part.x = r.xMax() - part.width;
        puv.x = uv.xMax() - puv.width;
      }
      simple(vh, part, puv, c);
      return;
    }
    case FillMethod::Vertical: {
      Rect part = r, puv = uv;
      part.height = r.height * f;
      puv.height = uv.height * f;
      if (fillOrigin == 1) {
        part.y = r.yMax() - part.height;
        puv.y = uv.yMax() - puv.height;
      }
      simple(vh, part, puv, c);
      return;
    }
    default: break;
  }
  if (f >= 0.999f) {
    simple(vh, r, uv, c);
    return;
  }
  Vector2 centre = r.center();
  float span = 360, low = 0;
  // Wraps any origin, negative ones included, into 0..3 for the tables: -1 becomes 3 and 5 becomes
  // 1.
  const int origin = ((fillOrigin % 4) + 4) % 4;
  if (fillMethod == FillMethod::Radial90) {
    span = 90;
    // The low angle of the quarter that opens into the rectangle from each corner; the top left
    // one covers -90 to 0.
    static constexpr float kLow[4] = {0, -90, 180, 90};
    const Vector2 corners[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    centre = corners[origin];
    low = kLow[origin];
  } else if (fillMethod == FillMethod::Radial180) {
    span = 180;
    static constexpr float kLow[4] = {0, -90, 180, 90};
    const Vector2 mids[4] = {{centre.x, r.yMin()}, {r.xMin(), centre.y}, {centre.x, r.yMax()}, {r.xMax(), centre.y}};
    centre = mids[origin];
    low = kLow[origin];
  } else {
    // Here the centre stays in the middle and the angle points at the starting side. Origins 1 and
    // 3 are right and left, the reverse of Radial180.
    static constexpr float kStart[4] = {270, 0, 90, 180};
    low = kStart[origin];
    add_sector(vh, r, uv, centre, low, fillClockwise ? -360 * f : 360 * f, c);
    return;
  }
  // Clockwise sweeps run from the high end of the quarter or half down to the low end.
  if (fillClockwise) {
    // Radial90 from the bottom left at 0.5 starts at 90 and sweeps -45, giving the single triangle
    // above the diagonal.
    add_sector(vh, r, uv, centre, low + span, -span * f, c);
  } else {
    add_sector(vh, r, uv, centre, low, span * f, c);
  }
}

bool Image::IsRaycastLocationValid(Vector2 screenPoint, const UICamera* eventCamera) {
  // The limits are settled before any lookup: above 1 no alpha could pass, so everything is
  // refused. A missing sprite or texture accepts the hit.
  if (alphaHitTestMinimumThreshold <= 0) return true;
  if (alphaHitTestMinimumThreshold > 1) return false;
  const Sprite* s = activeSprite();
  const RectTransform* rt = rectTransform();
  if (!s || !s->texture() || !rt) return true;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, screenPoint, eventCamera, local)) return false;
  const Rect r = GetPixelAdjustedRect();
  const Vector2 uv = uv_at(r, s->outer_uv(), local);
  // Non-finite values must go before the casts below, as converting them to int is undefined.
  if (!std::isfinite(uv.x) || !std::isfinite(uv.y) || uv.x < 0 || uv.x > 1 || uv.y < 0 || uv.y > 1) return false;
  const Texture2D& t = *s->texture();
  const int x = static_cast<int>(std::floor(uv.x * static_cast<float>(t.width())));
  const int y = static_cast<int>(std::floor(uv.y * static_cast<float>(t.height())));
  // Alpha is scaled from a byte to 0..1: with a threshold of 0.5, 128 passes and 127 does not.
  return t.GetPixel(x, y).a / 255.0f >= alphaHitTestMinimumThreshold;
}

}  // namespace engine
