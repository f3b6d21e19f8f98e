// The scroll view: moves its content rectangle inside a viewport by dragging and by the scroll
// wheel, keeps it from leaving the viewport (clamped movement) and reports every change of the
// content's position through onValueChanged, with the normalized position (0..1 per axis,
// 1 = top for the vertical axis).
#pragma once

#include "engine/base/event.h"
#include "engine/base/math.h"
#include "engine/object/component.h"
#include "engine/ui/event_handlers.h"

namespace engine {

class RectTransform;

class ScrollRect : public Behaviour,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  // Elastic movement has no spring on the cell raster: it keeps the content in bounds as Clamped.
  enum class MovementType : int32_t { Unrestricted = 0, Elastic = 1, Clamped = 2 };
  std::string type_name() const override { return "ScrollRect"; }

  Ref<RectTransform> content;
  // The visible area; none: the scroll view's own rectangle.
  Ref<RectTransform> viewport;
  bool horizontal = true;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  // UI units moved per unit of scroll (one notch of a wheel scrolls one text row by default).
  float scrollSensitivity = 2;

  Event<Vector2>& onValueChanged() { return on_value_changed_; }

  Vector2 normalizedPosition();
  void set_normalizedPosition(Vector2 value);
  float horizontalNormalizedPosition() { return normalizedPosition().x; }
  void set_horizontalNormalizedPosition(float value) { set_normalized(value, 0); }
  float verticalNormalizedPosition() { return normalizedPosition().y; }
  void set_verticalNormalizedPosition(float value) { set_normalized(value, 1); }
  // Stops any movement (kept for scripts; the content never coasts here).
  void StopMovement() {}

  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnScroll(PointerEventData& eventData) override;
  void LateUpdate() override;
  void OnEnable() override;

 private:
  struct Bounds {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
    bool operator==(const Bounds&) const = default;
  };
  RectTransform* view_rect() const;
  // Viewport and content rectangles in the viewport's local space; false without content.
  bool bounds(Bounds& view, Bounds& content_bounds) const;
  // How far the content must move to stay in bounds after moving by `delta`.
  Vector2 offset_for(Vector2 delta) const;
  void set_content_position(Vector2 position);
  void set_normalized(float value, int axis);
  // Fires onValueChanged when the content moved or a rectangle changed since the last check.
  void report_change();

  Event<Vector2> on_value_changed_;
  bool dragging_ = false;
  Vector2 drag_start_local_{};
  Vector2 content_start_{};
  bool have_previous_ = false;
  Vector2 previous_position_{};
  Bounds previous_view_{}, previous_content_{};
};

}  // namespace engine
