/*
 * Rewrites a graphic's mesh so that half a picture is drawn as a whole one. ModifyMesh copies the
 * mesh into a pooled triangle list, picks a method by image type and puts the result back. Simple
 * and sliced meshes are squeezed first and then doubled by append_mirrored; tiled meshes keep
 * their triangles and only have texture coordinates flipped. Changing the mirror type, enabling or
 * disabling marks the graphic dirty, so that its mesh is built anew.
 */
#include "ui/mirror_image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "util/list_pool.h"

namespace Tolvo::UI {

namespace {

using engine::Rect;
using engine::UIVertex;
using engine::Vector3;

bool horizontal(MirrorImage::MirrorType t) { return t != MirrorImage::MirrorType::Vertical; }
bool vertical(MirrorImage::MirrorType t) { return t != MirrorImage::MirrorType::Horizontal; }

// The engine's vector equality: closer than 1e-5.
bool same_position(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz < 1e-10f;
}

bool degenerate(const UIVertex* t) {
  return same_position(t[0].position, t[1].position) || same_position(t[1].position, t[2].position) ||
         same_position(t[0].position, t[2].position);
}

// Borders (left, bottom, right, top) in UI units, scaled down per axis when they do not fit.
engine::SpriteBorder adjusted_border(const engine::Image& image, const Rect& rect) {
  const engine::SpriteBorder raw = image.activeSprite()->border;
  const float ppu = image.pixelsPerUnit();
  engine::SpriteBorder b{raw.left / ppu, raw.bottom / ppu, raw.right / ppu, raw.top / ppu};
  const float h = b.left + b.right, v = b.bottom + b.top;
  // With borders of 30 and 30 in a width of 40, k is 2/3 and both become 20, so they meet without
  // overlapping. The zero test prevents a division by zero when the width is negative.
  if (h != 0 && h > rect.width) {
    const float k = rect.width / h;
    b.left *= k;
    b.right *= k;
  }
  if (v != 0 && v > rect.height) {
    const float k = rect.height / v;
    b.bottom *= k;
    b.top *= k;
  }
  return b;
}

}  // namespace

void MirrorImage::set_mirrorType(MirrorType type) {
  if (type == m_MirrorType) return;
  m_MirrorType = type;
  dirty_graphic();
}

engine::RectTransform* MirrorImage::rect_transform() {
  if (!m_RectTransform) m_RectTransform = dynamic_cast<engine::RectTransform*>(&transform());
  return m_RectTransform;
}

void MirrorImage::dirty_graphic() const {
  if (auto* g = GetComponent<engine::Graphic>()) g->SetVerticesDirty();
}

void MirrorImage::SetNativeSize() {
  auto* image = GetComponent<engine::Image>();
  engine::RectTransform* rt = rect_transform();
  if (!image || !image->activeSprite() || !rt) return;
  const engine::Sprite& s = *image->activeSprite();
  const float ppu = image->pixelsPerUnit();
  const float w = s.rect.width / ppu, h = s.rect.height / ppu;
  // Joining the anchors makes sizeDelta the size itself instead of a difference from the parent's.
  // A 64 x 32 sprite at 2 pixels per unit measures 32 x 16, so Quarter sets 64 x 32.
  rt->anchorMax = rt->anchorMin;
  switch (m_MirrorType) {
    case MirrorType::Horizontal: rt->sizeDelta = {2 * w, h}; break;
    case MirrorType::Vertical: rt->sizeDelta = {w, 2 * h}; break;
    case MirrorType::Quarter: rt->sizeDelta = {2 * w, 2 * h}; break;
  }
  image->SetVerticesDirty();
}

void MirrorImage::ModifyMesh(engine::VertexHelper& vh) {
  // A disabled modifier leaves the mesh as it came, so the redraw that OnDisable asks for shows
  // the plain graphic.
  if (!isActiveAndEnabled()) return;
  auto* graphic = GetComponent<engine::Graphic>();
  if (!graphic) return;
  const auto list = Collections::ListPool<UIVertex>::Get();
  std::vector<UIVertex>& verts = *list;
  vh.GetUIVertexStream(verts);
  const Rect rect = graphic->GetPixelAdjustedRect();
  if (const auto* image = dynamic_cast<const engine::Image*>(graphic)) {
    switch (image->type) {
      case engine::Image::Type::Simple: mirror_simple(verts, rect); break;
      case engine::Image::Type::Sliced: mirror_sliced(verts, rect, *image); break;
      case engine::Image::Type::Tiled: mirror_tiled(verts, rect, *image); break;
      case engine::Image::Type::Filled: break;
    }
  } else {
    mirror_simple(verts, rect);
  }
  // The list already holds the original triangles, so the old mesh has to go before the list is
  // added.
  vh.Clear();
  vh.AddUIVertexTriangleStream(verts);
  Collections::ListPool<UIVertex>::Recycle(list);
}

void MirrorImage::mirror_simple(std::vector<UIVertex>& verts, Rect rect) const {
  for (UIVertex& v : verts) {
    // Halves the distance to the left edge: in a rectangle from -50 to 50, x 50 moves to 0 and -50
    // stays, which frees the right half for the copy.
    if (horizontal(m_MirrorType)) v.position.x = (v.position.x + rect.xMin()) * 0.5f;
    if (vertical(m_MirrorType)) v.position.y = (v.position.y + rect.yMin()) * 0.5f;
  }
  append_mirrored(verts, rect);
}

void MirrorImage::append_mirrored(std::vector<UIVertex>& verts, Rect rect) const {
  // Taken before the loops because push_back grows the vector being read.
  const size_t count = verts.size();
  const engine::Vector2 centre = rect.center();
  verts.reserve(m_MirrorType == MirrorType::Quarter ? count * 4 : count * 2);
  // Mirrored triangles keep their vertex order: their winding turns, and the UI draws both.
  if (horizontal(m_MirrorType)) {
    for (size_t i = 0; i < count; ++i) {
      UIVertex v = verts[i];
      // Reflects about the centre: with the centre at 10, x 4 becomes 16.
      v.position.x = 2 * centre.x - v.position.x;
      verts.push_back(v);
    }
  }
  if (vertical(m_MirrorType)) {
    // Counts the horizontal copies too, so Quarter turns 6 vertices into 12 and then 24.
    const size_t all = verts.size();
    for (size_t i = 0; i < all; ++i) {
      UIVertex v = verts[i];
      v.position.y = 2 * centre.y - v.position.y;
      verts.push_back(v);
    }
  }
}

void MirrorImage::mirror_sliced(std::vector<UIVertex>& verts, Rect rect, const engine::Image& image) const {
  if (!image.hasBorder()) {
    mirror_simple(verts, rect);
    return;
  }
  const engine::SpriteBorder b = adjusted_border(image, rect);
  const engine::Vector2 centre = rect.center();
  for (UIVertex& v : verts) {
    if (horizontal(m_MirrorType)) {
      // A border wider than half the rectangle leaves no room for a middle part in this half, so
      // what lies beyond the centre is flattened onto it and its triangles are dropped below.
      if (b.left > rect.width * 0.5f && v.position.x >= centre.x) {
        v.position.x = centre.x;
      } else if (v.position.x >= b.left) {
        v.position.x = (v.position.x + rect.xMin()) * 0.5f;
      }
    }
    if (vertical(m_MirrorType)) {
      if (b.bottom > rect.height * 0.5f && v.position.y >= centre.y) {
        v.position.y = centre.y;
      } else if (v.position.y >= b.bottom) {
        v.position.y = (v.position.y + rect.yMin()) * 0.5f;
      }
    }
  }
  // Squeezing flattens the cells beyond the centre: a triangle with two corners in one place
  // takes the last triangle's place, which is looked at in turn.
  for (size_t t = 0; t + 3 <= verts.size();) {
    if (!degenerate(&verts[t])) {
      t += 3;
      continue;
    }
    const size_t last = verts.size() - 3;
    for (size_t k = 0; k < 3; ++k) verts[t + k] = verts[last + k];
    verts.resize(last);
  }
  append_mirrored(verts, rect);
}

void MirrorImage::mirror_tiled(std::vector<UIVertex>& verts, Rect rect, const engine::Image& image) const {
  const engine::Sprite* sprite = image.activeSprite();
  if (!sprite) return;
  const float ppu = image.pixelsPerUnit();
  const float tile_w = sprite->rect.width / ppu, tile_h = sprite->rect.height / ppu;
  const Rect inner = sprite->inner_uv();
  // Odd tiles only: -1 (left of the rectangle) is not odd here, as a remainder it is -1.
  auto odd = [](float along, float tile) {
    // Written as a negation so that NaN is refused along with zero and negative sizes.
    if (!(tile > 0)) return false;
    // With tiles 32 wide, 48 gives 1.5 and so tile 1, which is odd; 80 gives tile 2, which is not.
    const double index = std::floor(static_cast<double>(along) / tile);
    return std::isfinite(index) && std::fmod(index, 2.0) == 1.0;
  };
  for (size_t t = 0; t + 3 <= verts.size(); t += 3) {
    UIVertex* tri = &verts[t];
    // The middle of the extent, not the mean of the corners: both triangles of a tile's quad share
    // it, so they get the same answer.
    const float cx = (std::max({tri[0].position.x, tri[1].position.x, tri[2].position.x}) +
                      std::min({tri[0].position.x, tri[1].position.x, tri[2].position.x})) /
                     2;
    const float cy = (std::max({tri[0].position.y, tri[1].position.y, tri[2].position.y}) +
                      std::min({tri[0].position.y, tri[1].position.y, tri[2].position.y})) /
                     2;
    if (horizontal(m_MirrorType) && odd(cx - rect.xMin(), tile_w)) {
      // Swaps the ends of the inner range: between 0.25 and 0.75, 0.25 becomes 0.75. A tile cut
      // off at 0.5 then runs from 0.75 to 0.5 and still meets the tile before it at 0.75.
      for (int k = 0; k < 3; ++k) tri[k].uv0.x = inner.xMin() + (inner.xMax() - tri[k].uv0.x);
    }
    if (vertical(m_MirrorType) && odd(cy - rect.yMin(), tile_h)) {
      for (int k = 0; k < 3; ++k) tri[k].uv0.y = inner.yMin() + (inner.yMax() - tri[k].uv0.y);
    }
  }
}

}  // namespace Tolvo::UI
