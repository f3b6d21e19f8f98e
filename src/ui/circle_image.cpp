/*
 * Builds the disk's mesh and answers pointer hits from the same rim points. OnPopulateMesh stores
 * the rim in _vertexList in the rectangle's local space, and IsRaycastLocationValid brings the
 * screen point into that space to test it. Hits therefore follow the last mesh built, and a build
 * that stops early leaves the list empty, so they miss.
 */
#include "ui/circle_image.h"

#include <algorithm>
#include <cmath>

#include "engine/base/color.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace Tolvo::UI {

namespace {

using engine::Color32;
using engine::Vector2;

constexpr double kTwoPi = 6.283185307179586;

// Grey moved towards white by `t`, per colour byte (rounded to the nearest), fully opaque.
Color32 grey_to_white(float t) {
  // With t = 0.5 a grey of 60 gives 60 + 195 * 0.5 = 157.5, stored as 158. The clamp keeps a t
  // outside 0..1 within a byte.
  auto byte = [t](uint8_t grey) {
    const float v = static_cast<float>(grey) + (255.0f - static_cast<float>(grey)) * t;
    return static_cast<uint8_t>(std::clamp(std::round(v), 0.0f, 255.0f));
  };
  const Color32 g = CircleImage::GRAY_COLOR;
  return {byte(g.r), byte(g.g), byte(g.b), 255};
}

}  // namespace

void CircleImage::OnPopulateMesh(engine::VertexHelper& vh) {
  vh.Clear();
  _vertexList.clear();
  const engine::RectTransform* rt = rectTransform();
  if (!rt) return;
  const engine::Rect rect = rt->rect();
  const float w = rect.width, h = rect.height;
  const engine::Sprite* s = activeSprite();
  const engine::Rect uv = s ? s->outer_uv() : engine::Rect{0, 0, 0, 0};
  const Vector2 uv_centre{(uv.xMin() + uv.xMax()) / 2, (uv.yMin() + uv.yMax()) / 2};
  const Vector2 uv_scale{w != 0 ? uv.width / w : 0, h != 0 ? uv.height / h : 0};
  // The rectangle's centre relative to its pivot: 200 by 100 with the pivot at (0, 0) gives (100,
  // 50).
  const Vector2 origin{w * (0.5f - rt->pivot.x), h * (0.5f - rt->pivot.y)};
  const int32_t n = std::min(segements, kMaxSegments);
  if (n < 1) return;  // no rim to draw

  vh.AddVert({origin.x, origin.y, 0}, grey_to_white(showPercent), uv_centre);
  const Color32 own = engine::to_color32(color());
  // Whole segments only: 0.5 of 100 segments gives 50, so points 0 to 49 take the image's colour
  // and 50 to 100 are grey.
  const double filled = std::floor(static_cast<double>(showPercent) * n);
  _vertexList.reserve(static_cast<size_t>(n) + 1);
  for (int32_t k = 0; k <= n; ++k) {
    const double a = k * kTwoPi / n;
    const Vector2 d{static_cast<float>(w / 2 * std::cos(a)), static_cast<float>(w / 2 * std::sin(a))};
    const Vector2 p{origin.x + d.x, origin.y + d.y};
    Color32 c = k < filled ? own : GRAY_COLOR;
    if (showPercent == 0) c = GRAY_COLOR;
    // At a full disk the closing point k = n is not below filled, so without this line it would
    // stay grey.
    if (showPercent == 1) c = own;
    vh.AddVert({p.x, p.y, 0}, c, {uv_centre.x + d.x * uv_scale.x, uv_centre.y + d.y * uv_scale.y});
    _vertexList.push_back(p);
  }
  // Vertex 0 is the centre and the rim is 1 to n + 1; the closing point repeats the first, so k +
  // 1 needs no wrap.
  for (int32_t k = 1; k <= n; ++k) vh.AddTriangle(k, 0, k + 1);
}

bool CircleImage::IsRaycastLocationValid(Vector2 screenPoint, const engine::UICamera* eventCamera) {
  const engine::RectTransform* rt = rectTransform();
  if (!rt || _vertexList.empty()) return false;
  Vector2 local;
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rt, screenPoint, eventCamera, local)) {
    return false;
  }
  int crossings = 0;
  const size_t count = _vertexList.size();
  for (size_t i = 0; i < count; ++i) {
    const Vector2 p1 = _vertexList[i], p2 = _vertexList[(i + 1) % count];
    // Strictly between: an edge that ends at the point's height counts no crossing there.
    if (!(local.y > std::min(p1.y, p2.y) && local.y < std::max(p1.y, p2.y))) continue;
    // A vertical edge divides by zero, which makes the slope infinite and the offset 0, leaving x
    // = p1.x as needed.
    const float x = p1.x + (local.y - p1.y) / ((p1.y - p2.y) / (p1.x - p2.x));
    if (x > local.x) ++crossings;
  }
  return crossings % 2 == 1;
}

}  // namespace Tolvo::UI
