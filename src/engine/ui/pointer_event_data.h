// What the event system tells the handlers of a pointer event: where the pointer is, what it
// hit, what was pressed, dragged and entered. Objects are held as Refs, so a handler that
// destroys one leaves an empty handle behind, never a dangling pointer.
#pragma once

#include "engine/base/math.h"
#include "engine/object/game_object.h"
#include "engine/object/object.h"
#include "engine/ui/graphic.h"

namespace engine {

class UICamera;

struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;
  Vector2 screenPosition{};
  int32_t sortingOrder = 0;
  int32_t index = 0;  // 0 = the top hit
  bool isValid() const { return static_cast<bool>(gameObject); }
};

class PointerEventData {
 public:
  enum class InputButton : int32_t { Left = 0, Right = 1, Middle = 2 };

  InputButton button = InputButton::Left;
  Vector2 position{};  // screen pixels, origin at the lower left
  Vector2 delta{};     // since the last frame
  Vector2 pressPosition{};
  Vector2 scrollDelta{};
  RaycastResult pointerCurrentRaycast;
  RaycastResult pointerPressRaycast;
  Ref<GameObject> pointerEnter;     // the object the pointer is over
  Ref<GameObject> pointerPress;     // the object that took the press (down or click handler)
  Ref<GameObject> rawPointerPress;  // the object hit at the press
  Ref<GameObject> pointerDrag;      // the object with the drag handler
  const UICamera* enterEventCamera = nullptr;
  const UICamera* pressEventCamera = nullptr;
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int32_t clickCount = 0;
  double clickTime = 0;  // real seconds of the last press
  // A handler may mark the event as used; the event system sends it on regardless.
  bool used = false;
  void Use() { used = true; }
  bool IsPointerMoving() const { return delta.x != 0 || delta.y != 0; }
};

}  // namespace engine
