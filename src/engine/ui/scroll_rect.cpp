/*
 * Moves a content rectangle behind a view by drag, wheel or normalized position. Each path
 * measures both rectangles with bounds, in the view's local space, and ends in a new anchored
 * position for the content. Drag and wheel moves are corrected beforehand by offset_for;
 * LateUpdate repeats the correction outside a drag, which also catches content or views that were
 * resized or moved elsewhere. report_change compares the result with the last recorded state and
 * raises the change event.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace engine {

// Without a viewport the component's own rectangle serves as the view; null when that is not a
// RectTransform either.
RectTransform* ScrollRect::view_rect() const {
  if (RectTransform* v = viewport.get()) return v;
  return dynamic_cast<RectTransform*>(&transform());
}

bool ScrollRect::bounds(Bounds& view, Bounds& cb) const {
  RectTransform* c = content.get();
  RectTransform* v = view_rect();
  if (!c || !v) return false;
  const Rect vr = v->rect();
  view = {vr.min(), vr.max()};
  const Affine2D to_view = v->worldToLocal() * c->localToWorld();
  const auto corners = c->GetLocalCorners();
  Vector2 lo = to_view.apply(corners[0]), hi = lo;
  for (const auto& p : corners) {
    const Vector2 q = to_view.apply(p);
    lo = {std::min(lo.x, q.x), std::min(lo.y, q.y)};
    hi = {std::max(hi.x, q.x), std::max(hi.y, q.y)};
  }
  // Content smaller than the view counts as view-sized, placed by the content's pivot.
  for (int axis = 0; axis < 2; ++axis) {
    const float excess = component_of(view.size(), axis) - (component_of(hi, axis) - component_of(lo, axis));
    if (excess > 0) {
      // With a view 20 tall, content 12 tall and pivot 1, the excess of 8 all goes below the low
      // edge and the top stays where it is.
      const float shift = excess * component_of(c->pivot, axis);
      component_of(lo, axis) -= shift;
      component_of(hi, axis) += excess - shift;
    }
  }
  cb = {lo, hi};
  return true;
}

// How far to pull the content back if it were moved by `delta`; the content itself is not touched.
// A gap at the low side makes min_offset negative, one at the high side makes max_offset positive.
// For a view of 0 to 20 and moved content of 3 to 43, min_offset is -3, which returns the content
// to 0 to 40. Differences within 0.001 are ignored.
Vector2 ScrollRect::offset_for(Vector2 delta) const {
  Vector2 offset{};
  if (movementType == MovementType::Unrestricted) return offset;
  Bounds view, cb;
  if (!bounds(view, cb)) return offset;
  for (int axis = 0; axis < 2; ++axis) {
    if (axis == 0 ? !horizontal : !vertical) continue;
    const float lo = component_of(cb.min, axis) + component_of(delta, axis),
                hi = component_of(cb.max, axis) + component_of(delta, axis);
    const float min_offset = component_of(view.min, axis) - lo;  // > 0: the content's low edge is inside the view
    const float max_offset = component_of(view.max, axis) - hi;  // < 0: the content's high edge is outside
    if (axis == 0) {
      if (min_offset < -0.001f)
        component_of(offset, axis) = min_offset;
      else if (max_offset > 0.001f)
        component_of(offset, axis) = max_offset;
    } else {
      if (max_offset > 0.001f)
        component_of(offset, axis) = max_offset;
      else if (min_offset < -0.001f)
        component_of(offset, axis) = min_offset;
    }
  }
  return offset;
}

// An axis that is switched off keeps its current coordinate, so callers may pass a full position.
void ScrollRect::set_content_position(Vector2 position) {
  RectTransform* c = content.get();
  if (!c) return;
  const Vector2 now = c->anchoredPosition();
  if (!horizontal) position.x = now.x;
  if (!vertical) position.y = now.y;
  if (position == now) return;
  c->set_anchoredPosition(position);
}

Vector2 ScrollRect::normalizedPosition() {
  Bounds view, cb;
  if (!bounds(view, cb)) return {0, 0};
  Vector2 out;
  for (int axis = 0; axis < 2; ++axis) {
    const float hidden = component_of(cb.size(), axis) - component_of(view.size(), axis);
    // Content no larger than the view has nothing to scroll, so the answer is one of the two ends
    // and the division by zero is avoided.
    if (hidden <= 0) {
      component_of(out, axis) = component_of(view.min, axis) > component_of(cb.min, axis) ? 1.0f : 0.0f;
    } else {
      // 0 means the low edges meet, 1 the high edges: for a view of 0 to 20 and content of -30 to
      // 20, hidden is 30 and the result is 30 / 30 = 1.
      component_of(out, axis) = (component_of(view.min, axis) - component_of(cb.min, axis)) / hidden;
    }
  }
  return out;
}

void ScrollRect::set_normalizedPosition(Vector2 value) {
  set_normalized(value.x, 0);
  set_normalized(value.y, 1);
}

// Ignores the horizontal and vertical switches and does not clamp `value`; outside a drag,
// LateUpdate pulls an overshoot back unless movement is unrestricted. With the view's low edge at
// 0 and 30 hidden, 0.5 puts the content's low edge at -15.
void ScrollRect::set_normalized(float value, int axis) {
  RectTransform* c = content.get();
  Bounds view, cb;
  if (!c || !bounds(view, cb)) return;
  const float hidden = component_of(cb.size(), axis) - component_of(view.size(), axis);
  const float target_min = component_of(view.min, axis) - value * hidden;
  Vector2 position = c->anchoredPosition();
  const float moved = component_of(position, axis) + target_min - component_of(cb.min, axis);
  if (std::fabs(component_of(position, axis) - moved) > 0.01f) {
    component_of(position, axis) = moved;
    c->set_anchoredPosition(position);
  }
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled()) return;
  RectTransform* v = view_rect();
  RectTransform* c = content.get();
  if (!v || !c) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, e.position, e.pressEventCamera, local)) return;
  drag_start_local_ = local;
  content_start_ = c->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled()) return;
  RectTransform* v = view_rect();
  RectTransform* c = content.get();
  if (!v || !c) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(*v, e.position, e.pressEventCamera, local)) return;
  // Measured from the start of the drag, not from the last frame, so after overshooting a limit by
  // 10 the pointer must come back 10 before the content moves again.
  Vector2 position = content_start_ + (local - drag_start_local_);
  position = position + offset_for(position - c->anchoredPosition());
  set_content_position(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  // Clears the flag even on a disabled component, so that LateUpdate's correction resumes.
  if (e.button == PointerEventData::InputButton::Left) dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
  RectTransform* c = content.get();
  if (!isActiveAndEnabled() || !c) return;
  Vector2 delta = e.scrollDelta;
  delta.y = -delta.y;  // scrolling up shows what is above: the content moves down
  if (vertical && !horizontal) {
    // With a single scroll axis the stronger wheel direction drives it: (3, -1) scrolls vertically
    // by 3.
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal && !vertical) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vector2 position = c->anchoredPosition() + delta * scrollSensitivity;
  position = position + offset_for(position - c->anchoredPosition());
  set_content_position(position);
  report_change();
}

// The first report after enabling only records the state and raises no event.
void ScrollRect::OnEnable() { have_previous_ = false; }

void ScrollRect::report_change() {
  RectTransform* c = content.get();
  Bounds view, cb;
  if (!c || !bounds(view, cb)) return;
  const Vector2 position = c->anchoredPosition();
  const bool changed =
      have_previous_ && (!(position == previous_position_) || !(view == previous_view_) || !(cb == previous_content_));
  have_previous_ = true;
  // Stored before the event is raised, so a change made by a listener counts as new at the next
  // report.
  previous_position_ = position;
  previous_view_ = view;
  previous_content_ = cb;
  if (changed) on_value_changed_.Invoke(normalizedPosition());
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  // Corrected before reporting, so listeners get the position within the limits; during a drag
  // OnDrag applies them.
  if (!dragging_ && movementType != MovementType::Unrestricted) {
    const Vector2 offset = offset_for({0, 0});
    if (offset.x != 0 || offset.y != 0) set_content_position(c->anchoredPosition() + offset);
  }
  report_change();
}

}  // namespace engine
