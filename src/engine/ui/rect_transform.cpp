/*
 * Computes where a UI rectangle lies from its anchors, pivot, size delta and anchored position,
 * working up the parent chain on each query instead of caching. A canvas that drives the rectangle
 * overrides that layout for as long as its rootLayout succeeds. Reads accept a direct write to
 * localPosition by comparing it with written_, the value the layout last stored;
 * set_anchoredPosition and SyncLayout bring the two back into step. World corners and bounds come
 * from local_to_world, which uses the computed layout and not the raw localPosition of a
 * RectTransform.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/ui/canvas.h"

namespace engine {

namespace {
Vector2 xy(Vector3 v) { return {v.x, v.y}; }
Vector2 mul(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace

const RectTransform* RectTransform::parent_rect() const {
  Transform* p = parent();
  return p ? dynamic_cast<const RectTransform*>(p) : nullptr;
}

bool RectTransform::driven(Driven& out) const {
  if (!driving_canvas_) return false;
  float scale = 1;
  if (!driving_canvas_->rootLayout(out.size, out.position, scale)) return false;
  out.scale = {scale, scale};
  return true;
}

Rect RectTransform::parent_rect_local() const {
  if (const RectTransform* p = parent_rect()) return p->rect();
  return {};
}

// The anchor span's point at the pivot's fraction, in the parent's local space. For a parent from
// -50 to 50, anchors 0 and 1 and pivot 0.25, that is -50 + 100 * 0.25 = -25.
Vector2 RectTransform::anchor_reference() const {
  const Rect p = parent_rect_local();
  const Vector2 amin = p.min() + mul(anchorMin, p.size());
  const Vector2 amax = p.min() + mul(anchorMax, p.size());
  return amin + mul(amax - amin, pivot);
}

// A parent resize changes neither localPosition nor written_, so anchored_ still holds; a
// difference means a direct write, which is converted against the current anchors. Nothing is
// stored here, so the conversion repeats until a setter or SyncLayout runs.
Vector2 RectTransform::effective_anchored_position() const {
  if (localPosition.x != written_.x || localPosition.y != written_.y) return xy(localPosition) - anchor_reference();
  return anchored_;
}

Vector2 RectTransform::anchoredPosition() const {
  Driven d;
  if (driven(d)) return d.position;
  return effective_anchored_position();
}

void RectTransform::set_anchoredPosition(Vector2 position) {
  anchored_ = position;
  const Vector2 lp = anchor_reference() + position;
  localPosition.x = lp.x;
  localPosition.y = lp.y;
  written_ = lp;
}

Vector3 RectTransform::anchoredPosition3D() const {
  const Vector2 p = anchoredPosition();
  return {p.x, p.y, localPosition.z};
}

void RectTransform::set_anchoredPosition3D(Vector3 position) {
  localPosition.z = position.z;
  set_anchoredPosition({position.x, position.y});
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition() - mul(sizeDelta, pivot); }

void RectTransform::set_offsetMin(Vector2 value) {
  const Vector2 offset = value - offsetMin();
  const Vector2 ap = anchoredPosition();
  // The size gives up what the corner moves, and the pivot takes its share, so the opposite corner
  // stays put. With width 100 and pivot 0.5, moving the left edge by 10 gives width 90 and shifts
  // the pivot by 5.
  sizeDelta = sizeDelta - offset;
  set_anchoredPosition(ap + mul(offset, Vector2(1, 1) - pivot));
}

Vector2 RectTransform::offsetMax() const { return anchoredPosition() + mul(sizeDelta, Vector2(1, 1) - pivot); }

void RectTransform::set_offsetMax(Vector2 value) {
  const Vector2 offset = value - offsetMax();
  const Vector2 ap = anchoredPosition();
  sizeDelta = sizeDelta + offset;
  set_anchoredPosition(ap + mul(offset, pivot));
}

Rect RectTransform::rect() const {
  Driven d;
  Vector2 size, piv = pivot;
  if (driven(d)) {
    size = d.size;
    piv = {0.5f, 0.5f};
  } else {
    const Rect p = parent_rect_local();
    size = mul(anchorMax - anchorMin, p.size()) + sizeDelta;
  }
  return {-piv.x * size.x, -piv.y * size.y, size.x, size.y};
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = static_cast<int>(axis);
  const Rect p = parent_rect_local();
  // A parent 200 wide with anchors 0.25 and 0.75 already spans 100, so a size of 120 stores a
  // sizeDelta of 20.
  component_of(sizeDelta, i) =
      size - component_of(p.size(), i) * (component_of(anchorMax, i) - component_of(anchorMin, i));
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  const bool end = edge == Edge::Top || edge == Edge::Right;
  const float anchor = end ? 1.0f : 0.0f;
  // Read before the anchors change, because a pending localPosition write is converted against
  // them; the other axis keeps this value.
  Vector2 ap = anchoredPosition();
  component_of(anchorMin, axis) = anchor;
  component_of(anchorMax, axis) = anchor;
  component_of(sizeDelta, axis) = size;
  // For the right edge with inset 10, size 40 and pivot 0.5 this gives -10 - 20 = -30, which puts
  // the rectangle's right side at -10.
  component_of(ap, axis) =
      end ? -inset - size * (1 - component_of(pivot, axis)) : inset + size * component_of(pivot, axis);
  set_anchoredPosition(ap);
}

Vector3 RectTransform::layoutLocalPosition() const {
  Driven d;
  if (driven(d)) return {d.position.x, d.position.y, localPosition.z};
  const Vector2 p = anchor_reference() + effective_anchored_position();
  return {p.x, p.y, localPosition.z};
}

// Recurses to the root: a point goes through this transform first, then through each parent's. A
// driving canvas's scale replaces localScale, matching the position that layoutLocalPosition takes
// from the same canvas.
Affine2D local_to_world(const Transform& transform) {
  Vector2 position;
  Vector3 scale;
  if (const auto* rt = dynamic_cast<const RectTransform*>(&transform)) {
    position = xy(rt->layoutLocalPosition());
    Vector3 s = rt->localScale;
    if (rt->drivingCanvas()) {
      Vector2 size, pos;
      float k = 1;
      if (rt->drivingCanvas()->rootLayout(size, pos, k)) s = {k, k, 1};
    }
    scale = s;
  } else {
    position = xy(transform.localPosition);
    scale = transform.localScale;
  }
  const Affine2D local = Affine2D::trs(position, transform.localEulerAngles.z, {scale.x, scale.y});
  if (const Transform* p = transform.parent()) return local_to_world(*p) * local;
  return local;
}

Affine2D RectTransform::localToWorld() const { return local_to_world(*this); }

std::array<Vector2, 4> RectTransform::GetLocalCorners() const {
  const Rect r = rect();
  return {Vector2{r.xMin(), r.yMin()}, Vector2{r.xMin(), r.yMax()}, Vector2{r.xMax(), r.yMax()},
          Vector2{r.xMax(), r.yMin()}};
}

std::array<Vector2, 4> RectTransform::GetWorldCorners() const {
  auto corners = GetLocalCorners();
  const Affine2D m = localToWorld();
  for (auto& c : corners) c = m.apply(c);
  return corners;
}

Rect RectTransform::worldBounds() const {
  const auto c = GetWorldCorners();
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const auto& p : c) {
    x0 = std::min(x0, p.x);
    x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y);
    y1 = std::max(y1, p.y);
  }
  return Rect::MinMaxRect(x0, y0, x1, y1);
}

void RectTransform::SyncLayout() {
  Driven d;
  if (driven(d)) {
    anchorMin = anchorMax = {0, 0};
    pivot = {0.5f, 0.5f};
    sizeDelta = d.size;
    localScale = {d.scale.x, d.scale.y, 1};
    anchored_ = d.position;
  } else {
    anchored_ = effective_anchored_position();
  }
  // The reference is computed after the driven branch has reset anchors and pivot, since it
  // depends on both. Setting written_ to the same value marks any direct write as absorbed.
  const Vector2 lp = anchor_reference() + anchored_;
  localPosition.x = lp.x;
  localPosition.y = lp.y;
  written_ = lp;
}

}  // namespace engine
