#include "frontend/compositor.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/base/char_width.h"
#include "engine/base/color.h"
#include "engine/base/utf.h"
#include "engine/content/asset.h"
#include "engine/content/material.h"
#include "engine/object/debug_lines.h"
#include "engine/object/immediate_gui.h"
#include "engine/object/runtime.h"
#include "engine/render/shader_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/cell_rows.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_camera.h"

namespace kel::frontend {

namespace {

using engine::Color;
using engine::Color32;
using engine::Vector2;

constexpr float kInv255 = 1.0f / 255.0f;  // multiplied, not divided: divisions are slow
constexpr float kEdgeSlack = 1e-5f;       // of a barycentric weight: far below a pixel

// Clamps each channel to 0..1 before scaling, so overbright tints saturate instead of spilling
// into the neighbouring channel's bits. Adding 0.5 rounds to nearest: 0.5 becomes 127.5 + 0.5 =
// 128.
inline uint32_t pack(float r, float g, float b) {
  auto c = [](float v) { return static_cast<uint32_t>(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f + 0.5f); };
  return (c(r) << 16) | (c(g) << 8) | c(b);
}
inline float red(uint32_t c) { return static_cast<float>((c >> 16) & 0xFF) * kInv255; }
inline float green(uint32_t c) { return static_cast<float>((c >> 8) & 0xFF) * kInv255; }
inline float blue(uint32_t c) { return static_cast<float>(c & 0xFF) * kInv255; }

// Source-over blending with straight (not premultiplied) alpha. The destination is taken as
// opaque, so no alpha is stored in the result.
inline uint32_t blend(uint32_t dst, float r, float g, float b, float a) {
  if (a >= 1) return pack(r, g, b);
  return pack(r * a + red(dst) * (1 - a), g * a + green(dst) * (1 - a), b * a + blue(dst) * (1 - a));
}

// Averages per channel with halves rounded up: 0 and 255 give (0 + 255 + 1) / 2 = 128.
inline uint32_t mean(uint32_t x, uint32_t y) {
  if (x == y) return x;
  const uint32_t r = (((x >> 16) & 0xFF) + ((y >> 16) & 0xFF) + 1) / 2;
  const uint32_t g = (((x >> 8) & 0xFF) + ((y >> 8) & 0xFF) + 1) / 2;
  const uint32_t b = ((x & 0xFF) + (y & 0xFF) + 1) / 2;
  return (r << 16) | (g << 8) | b;
}

// Positions and sizes come from content, which may hold NaN or 1e39: every float becomes an int
// through this, clamped far beyond any screen yet far from int overflow in the sums done on it.
inline int to_int_clamped(float v) {
  constexpr float kLimit = 1 << 24;
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

inline int round_half_up(float v) { return to_int_clamped(std::floor(v + 0.5f)); }

inline float edge(Vector2 a, Vector2 b, float px, float py) {
  return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
}

// Clips the segment (x0, y0)-(x1, y1) to the box [0, w] x [0, h] (Liang-Barsky, in doubles so
// that far ends keep the part on screen exact); false when nothing of it is inside.
bool clip_segment(double& x0, double& y0, double& x1, double& y1, double w, double h) {
  if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return false;
  const double dx = x1 - x0, dy = y1 - y0;
  double t0 = 0, t1 = 1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0, w - x0, y0, h - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0) {
      t0 = std::max(t0, r);
    } else {
      t1 = std::min(t1, r);
    }
    if (t0 > t1) return false;
  }
  x1 = x0 + t1 * dx;
  y1 = y0 + t1 * dy;
  x0 = x0 + t0 * dx;
  y0 = y0 + t0 * dy;
  return true;
}

}  // namespace

uint32_t Compositor::background(engine::Runtime& runtime) const {
  const engine::UICamera* best = nullptr;
  runtime.ForEachObjectOfType<engine::UICamera>([&](const engine::UICamera* camera) {
    if (!camera->isActiveAndEnabled() || camera->clearFlags != engine::UICamera::ClearFlags::SolidColor) return;
    if (!best || camera->depth < best->depth) best = camera;
  });
  if (!best) return 0x000000;
  const Color c = best->backgroundColor;
  return pack(c.r, c.g, c.b);
}

Compositor::Clip Compositor::clip_of(const engine::UIDrawItem& item) const {
  const int h = rows_ * 2;
  Clip c{0, 0, columns_, h};
  if (!item.clipped) return c;
  // Screen y grows upwards; raster rows grow downwards.
  const engine::Rect clip = engine::CellRowSnap::Of(item.clip).Apply(item.clip);
  c.x0 = std::max(c.x0, round_half_up(clip.xMin()));
  c.x1 = std::min(c.x1, round_half_up(clip.xMax()));
  c.y0 = std::max(c.y0, round_half_up(static_cast<float>(h) - clip.yMax()));
  c.y1 = std::min(c.y1, round_half_up(static_cast<float>(h) - clip.yMin()));
  return c;
}

void Compositor::compose(engine::Runtime& runtime, engine::ScreenSize size, CellBuffer& out) {
  columns_ = std::max(1, size.columns);
  rows_ = std::max(1, size.rows);
  const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
  const uint32_t clear = background(runtime);
  pixels_.assign(cells * 2, clear);
  glyphs_.assign(cells, 0);
  wide_drawn_ = false;
  glyph_rgba_.resize(cells);
  if (stamp_.size() != cells * 2) {
    stamp_.assign(cells * 2, 0);
    stamp_id_ = 0;
  }

  clear_ = clear;
  if (scene_by_caller_) {
    opacity_.assign(cells * 2, 0.0f);
  } else {
    opacity_.clear();
  }
  shaders_ = &engine::ShaderRegistry::of(runtime);
  if (!scene_by_caller_) scene_.draw(runtime, columns_, rows_ * 2, pixels_);
  list_.collect(runtime);
  for (const auto& item : list_.items()) {
    engine::Graphic* g = item.graphic;
    if (!g->isActiveAndEnabled()) continue;
    const Clip clip = clip_of(item);
    if (clip.x0 >= clip.x1 || clip.y0 >= clip.y1) continue;
    if (auto* text = dynamic_cast<engine::Text*>(g)) {
      draw_text(*text, clip);
    } else {
      draw_mesh(*g, clip);
    }
  }

  draw_gui_labels(runtime);
  draw_debug_lines(runtime);

  if (out.width() != columns_ || out.height() != rows_) out.resize(columns_, rows_);
  Cell* dst = out.cells().data();
  for (int y = 0; y < rows_; ++y) {
    const uint32_t* upper = pixels_.data() + static_cast<size_t>(2 * y) * columns_;
    const uint32_t* lower = upper + columns_;
    for (int x = 0; x < columns_; ++x, ++dst) {
      const size_t i = static_cast<size_t>(y) * columns_ + x;
      const uint32_t up = upper[x], lo = lower[x];
      if (const char32_t glyph = glyphs_[i]) {
        const uint32_t bg = mean(up, lo);
        const uint32_t rgba = glyph_rgba_[i];
        // An opaque glyph is its own colour (what blend gives, without the float round trip).
        const uint32_t fg = rgba >> 24 == 0xFF ? rgba & 0xFFFFFF
                                               : blend(bg, red(rgba), green(rgba), blue(rgba),
                                                       static_cast<float>(rgba >> 24) * kInv255);
        *dst = {glyph, fg, bg};
      } else if (up == lo) {
        *dst = {U' ', up, up};
      } else {
        *dst = {U'\u2580', up, lo};
      }
    }
  }
  // A wide glyph whose other half was covered (by an image or another label) cannot be shown:
  // its glyph shows '?', its lone tail a blank.
  for (int y = 0; wide_drawn_ && y < rows_; ++y) {
    for (int x = 0; x < columns_; ++x) {
      Cell& c = out.at(x, y);
      if (c.glyph != kWideTail && (c.glyph < 0x1100 || engine::glyph_columns(c.glyph) != 2)) continue;
      const char32_t shown = shown_glyph(out, x, y);
      if (shown != c.glyph) c.glyph = shown;
    }
  }
}

void Compositor::draw_debug_lines(engine::Runtime& runtime) {
  const auto* debug = runtime.find_subsystem<engine::DebugLines>();
  if (!debug || !debug->shown()) return;
  const int h = rows_ * 2;
  for (const engine::DebugLine& line : debug->lines()) {
    // UI world units (y upwards) to raster pixels (row 0 at the top).
    double x0 = line.start.x, y0 = h - static_cast<double>(line.start.y);
    double x1 = line.end.x, y1 = h - static_cast<double>(line.end.y);
    if (!clip_segment(x0, y0, x1, y1, columns_, h)) continue;
    const Color c = line.color;
    const float a = std::clamp(c.a, 0.0f, 1.0f);
    const double dx = x1 - x0, dy = y1 - y0;
    const int steps = std::max(1, static_cast<int>(std::ceil(std::max(std::fabs(dx), std::fabs(dy)))));
    int last = -1;
    for (int s = 0; s <= steps; ++s) {
      const double t = static_cast<double>(s) / steps;
      const int px = std::clamp(static_cast<int>(std::floor(x0 + dx * t)), 0, columns_ - 1);
      const int py = std::clamp(static_cast<int>(std::floor(y0 + dy * t)), 0, h - 1);
      const int at = py * columns_ + px;
      if (at == last) continue;  // each pixel once per line, so a translucent line blends once
      last = at;
      uint32_t& pixel = pixels_[static_cast<size_t>(at)];
      pixel = blend(pixel, c.r, c.g, c.b, a);
      cover(static_cast<size_t>(at), a);
      if (a >= 0.5f) glyphs_[static_cast<size_t>(py / 2) * columns_ + px] = 0;  // as an opaque image pixel
    }
  }
}

void Compositor::draw_gui_labels(engine::Runtime& runtime) {
  for (const engine::GUILabel& label : runtime.gui().labels()) {
    // Raster pixels to cells: one pixel per column, two per row.
    const int col0 = to_int_clamped(std::floor(label.rect.x));
    const int row0 = to_int_clamped(std::floor(label.rect.y / 2));
    const int cols = std::max(0, to_int_clamped(std::floor(label.rect.width)));
    const int rows = std::max(0, to_int_clamped(std::floor(label.rect.height / 2)));
    const Color c = label.style.textColor;
    const uint32_t rgba =
        static_cast<uint32_t>(std::clamp(c.a, 0.0f, 1.0f) * 255.0f + 0.5f) << 24 | pack(c.r, c.g, c.b);
    int col = 0, row = 0;
    size_t i = 0;
    while (i < label.text.size() && row < rows) {
      const char32_t cp = engine::next_utf8(label.text, i);
      if (cp == U'\n' || col >= cols) {  // wrap at the label's width
        ++row;
        col = 0;
        if (cp == U'\n') continue;
        if (row >= rows) break;
      }
      const int x = col0 + col++, y = row0 + row;
      if (x < 0 || y < 0 || x >= columns_ || y >= rows_) continue;
      const size_t cell = static_cast<size_t>(y) * columns_ + x;
      glyphs_[cell] = cp < 0x20 ? U'?' : cp;
      glyph_rgba_[cell] = rgba;
      if (label.style.background) {
        pixels_[static_cast<size_t>(2 * y) * columns_ + x] = 0;
        pixels_[static_cast<size_t>(2 * y + 1) * columns_ + x] = 0;
        cover(static_cast<size_t>(2 * y) * columns_ + x, 1);
        cover(static_cast<size_t>(2 * y + 1) * columns_ + x, 1);
      }
    }
  }
}

void Compositor::draw_text(engine::Text& text, const Clip& clip) {
  const engine::RectTransform* rt = text.rectTransform();
  if (!rt) return;
  const int h = rows_ * 2;
  const engine::Rect b = rt->worldBounds();
  const int col0 = round_half_up(b.xMin());
  const int cols = round_half_up(b.xMax()) - col0;
  // A cell is two units tall: rows round to whole cells by the rule images and hits follow.
  const int row0 = to_int_clamped((static_cast<float>(h) - engine::SnapToCellEdge(b.yMax())) / 2);
  const int rows = to_int_clamped((static_cast<float>(h) - engine::SnapToCellEdge(b.yMin())) / 2) - row0;
  const engine::TextLayout& layout = text.Layout(std::max(0, cols), std::max(0, rows));
  const Color tint = text.canvasColor();
  const bool tinted = !(tint == Color{1, 1, 1, 1});
  for (const engine::TextGlyph& g : layout.glyphs()) {
    const int x = col0 + g.column, y = row0 + g.row;
    if (x < 0 || y < 0 || x >= columns_ || y >= rows_) continue;
    // The cell is drawn when its centre lies inside the clip.
    if (x < clip.x0 || x >= clip.x1 || 2 * y + 1 < clip.y0 || 2 * y + 1 >= clip.y1) continue;
    Color32 c = g.color;
    if (tinted) c = engine::multiply(c, engine::to_color32(tint));
    if (c.a == 0) continue;
    const size_t i = static_cast<size_t>(y) * columns_ + x;
    const uint32_t rgba = (static_cast<uint32_t>(c.a) << 24) | (static_cast<uint32_t>(c.r) << 16) |
                          (static_cast<uint32_t>(c.g) << 8) | c.b;
    if (g.columns == 2) {
      // Both cells or neither: half of a wide glyph cannot be shown.
      if (x + 1 >= columns_ || x + 1 >= clip.x1) continue;
      glyphs_[i + 1] = kWideTail;
      wide_drawn_ = true;
      glyph_rgba_[i + 1] = rgba;
    }
    glyphs_[i] = g.glyph;
    glyph_rgba_[i] = rgba;
  }
}

namespace {

using Rgba = engine::Color;

// The barycentric weights of one raster row at x = 0, and the pixels whose centres may lie in the
// triangle.
struct RowSpan {
  float b0, b1;
  int px0, px1;
};

}  // namespace

struct Compositor::Paint {
  Color tint;                       // the canvas colour times the material's
  void (*shade)(Color&) = nullptr;  // the material's shader on the cell raster
  const Color32* texels = nullptr;  // the main texture; null for none
  int tw = 0, th = 0;

  // False when the graphic is fully transparent.
  bool take(const engine::Graphic& graphic, const engine::ShaderRegistry& shaders) {
    tint = graphic.canvasColor();
    if (const auto& mat = graphic.material()) {
      tint = {tint.r * mat->color.r, tint.g * mat->color.g, tint.b * mat->color.b, tint.a * mat->color.a};
      shade = shaders.FindOrDefault(mat->shaderName).cell;
    }
    if (tint.a <= 0) return false;
    const engine::Texture2D* tex = graphic.mainTexture();
    tw = tex ? tex->width() : 0;
    th = tex ? tex->height() : 0;
    texels = tex && tw > 0 && th > 0 ? tex->pixels().data() : nullptr;
    return true;
  }

  // Multiplies `c` by the texel at (u, v), nearest, clamped to the edges.
  void texture(float u, float v, Rgba& c) const {
    const int tx = std::clamp(to_int_clamped(std::floor(u * static_cast<float>(tw))), 0, tw - 1);
    const int ty = std::clamp(to_int_clamped(std::floor(v * static_cast<float>(th))), 0, th - 1);
    const Color32 t = texels[static_cast<size_t>(ty) * tw + tx];
    c.r *= t.r * kInv255;
    c.g *= t.g * kInv255;
    c.b *= t.b * kInv255;
    c.a *= t.a * kInv255;
  }

  void tint_and_shade(Rgba& c) const {
    c.r *= tint.r;
    c.g *= tint.g;
    c.b *= tint.b;
    c.a *= tint.a;
    if (shade) shade(c);
  }
};

// Barycentric weights are linear in x along a row: w = a * x + b, with `a` fixed for the triangle
// and `b` per row (w2 = 1 - w0 - w1).
struct Compositor::Triangle {
  const engine::UIVertex* v[3];
  Vector2 p[3];   // raster space: y down
  float inv = 0;  // 1 / the signed area
  float a0 = 0, a1 = 0;
  bool flat = false;  // one colour at every corner

  // False for a triangle without area.
  bool place(const engine::Affine2D& m, const engine::CellRowSnap& snap, int h,
             const engine::UIVertex* const (&corners)[3]) {
    for (int k = 0; k < 3; ++k) {
      v[k] = corners[k];
      const Vector2 w = snap.Apply(m.apply({v[k]->position.x, v[k]->position.y}));
      p[k] = {w.x, static_cast<float>(h) - w.y};
    }
    const float area = edge(p[0], p[1], p[2].x, p[2].y);
    if (std::fabs(area) < 1e-9f) return false;
    inv = 1.0f / area;
    a0 = -(p[2].y - p[1].y) * inv;
    a1 = -(p[0].y - p[2].y) * inv;
    flat = v[0]->color == v[1]->color && v[1]->color == v[2]->color;
    return true;
  }

  // The row whose pixel centres lie at `cy`, within [x0, x1). Each edge bounds the span of centres
  // inside, so only those pixels (and one either side, for rounding) are visited. False when the
  // row misses the triangle.
  bool row_span(float cy, int x0, int x1, RowSpan& row) const {
    row.b0 = edge(p[1], p[2], 0, cy) * inv;
    row.b1 = edge(p[2], p[0], 0, cy) * inv;
    const float a2 = -a0 - a1, b2 = 1.0f - row.b0 - row.b1;
    float lo = static_cast<float>(x0) + 0.5f, hi = static_cast<float>(x1) - 0.5f;
    for (const auto& [a, b] : {std::pair{a0, row.b0}, std::pair{a1, row.b1}, std::pair{a2, b2}}) {
      if (a > 0) {
        lo = std::max(lo, -b / a);
      } else if (a < 0) {
        hi = std::min(hi, -b / a);
      } else if (b < 0) {
        return false;
      }
    }
    if (lo > hi) return false;
    row.px0 = std::max(x0, to_int_clamped(std::ceil(lo - 0.5f)) - 1);
    row.px1 = std::min(x1, to_int_clamped(std::floor(hi - 0.5f)) + 2);
    return true;
  }

  // The colour at the point with weights w0, w1, w2: the corners' colours and uvs interpolated,
  // then textured, tinted and shaded.
  Rgba colour(float w0, float w1, float w2, const Paint& paint) const {
    auto lerp = [&](float x, float y, float z) { return x * w0 + y * w1 + z * w2; };
    Rgba c;
    if (flat) {
      const Color32 c0 = v[0]->color;
      c = {c0.r * kInv255, c0.g * kInv255, c0.b * kInv255, c0.a * kInv255};
    } else {
      c = {lerp(v[0]->color.r, v[1]->color.r, v[2]->color.r) * kInv255,
           lerp(v[0]->color.g, v[1]->color.g, v[2]->color.g) * kInv255,
           lerp(v[0]->color.b, v[1]->color.b, v[2]->color.b) * kInv255,
           lerp(v[0]->color.a, v[1]->color.a, v[2]->color.a) * kInv255};
    }
    if (paint.texels) {
      paint.texture(lerp(v[0]->uv0.x, v[1]->uv0.x, v[2]->uv0.x), lerp(v[0]->uv0.y, v[1]->uv0.y, v[2]->uv0.y), c);
    }
    paint.tint_and_shade(c);
    return c;
  }
};

void Compositor::next_stamp() {
  if (++stamp_id_ == 0) {  // wrapped: forget every stamp
    std::fill(stamp_.begin(), stamp_.end(), 0);
    stamp_id_ = 1;
  }
}

void Compositor::draw_mesh(engine::Graphic& graphic, const Clip& clip) {
  const engine::RectTransform* rt = graphic.rectTransform();
  if (!rt) return;
  const engine::VertexHelper& vh = graphic.mesh();
  const auto& verts = vh.vertices();
  const auto& idx = vh.indices();
  if (idx.empty()) return;
  const engine::Affine2D m = rt->localToWorld();
  const engine::CellRowSnap snap = engine::CellRowSnap::Of(rt->worldBounds());
  Paint paint;
  if (!paint.take(graphic, *shaders_)) return;
  next_stamp();
  const int n = static_cast<int>(verts.size());
  for (size_t t = 0; t + 2 < idx.size(); t += 3) {
    const int i0 = idx[t], i1 = idx[t + 1], i2 = idx[t + 2];
    if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) continue;
    Triangle triangle;
    if (!triangle.place(m, snap, rows_ * 2, {&verts[i0], &verts[i1], &verts[i2]})) continue;
    fill_triangle(triangle, paint, clip);
  }
}

void Compositor::fill_triangle(const Triangle& t, const Paint& paint, const Clip& clip) {
  const Vector2* p = t.p;
  const int x0 = std::max(clip.x0, to_int_clamped(std::floor(std::min({p[0].x, p[1].x, p[2].x}))));
  const int x1 = std::min(clip.x1, to_int_clamped(std::ceil(std::max({p[0].x, p[1].x, p[2].x}))));
  const int y0 = std::max(clip.y0, to_int_clamped(std::floor(std::min({p[0].y, p[1].y, p[2].y}))));
  const int y1 = std::min(clip.y1, to_int_clamped(std::ceil(std::max({p[0].y, p[1].y, p[2].y}))));
  for (int py = y0; py < y1; ++py) {
    RowSpan row;
    if (!t.row_span(static_cast<float>(py) + 0.5f, x0, x1, row)) continue;
    for (int px = row.px0; px < row.px1; ++px) {
      const float cx = static_cast<float>(px) + 0.5f;
      const float w0 = t.a0 * cx + row.b0, w1 = t.a1 * cx + row.b1;
      const float w2 = 1.0f - w0 - w1;
      // A centre on an edge two triangles share may round outside both; the slack takes it into
      // each, and the stamp draws it once.
      if (w0 < -kEdgeSlack || w1 < -kEdgeSlack || w2 < -kEdgeSlack) continue;
      const size_t pi = static_cast<size_t>(py) * columns_ + px;
      if (stamp_[pi] == stamp_id_) continue;  // each pixel once per graphic
      stamp_[pi] = stamp_id_;
      const Rgba c = t.colour(w0, w1, w2, paint);
      if (c.a <= 0) continue;
      pixels_[pi] = blend(pixels_[pi], c.r, c.g, c.b, c.a);
      cover(pi, c.a);
      if (c.a >= 0.5f) glyphs_[static_cast<size_t>(py / 2) * columns_ + px] = 0;
    }
  }
}

}  // namespace kel::frontend
