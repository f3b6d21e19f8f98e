/*
 * The pointer handlers only set flags and the start time; Update compares the clock and raises
 * both events. A pointer that leaves before the threshold raises neither, because
 * longPressTriggered is still false.
 */
#include "ui/long_press_event_trigger.h"

#include "engine/object/runtime.h"

namespace Tolvo {

void LongPressEventTrigger::OnPointerDown(engine::PointerEventData&) {
  timePressStarted = static_cast<float>(runtime().time().time);
  isPointerDown = true;
  longPressTriggered = false;
}

void LongPressEventTrigger::OnPointerExit(engine::PointerEventData&) { isPointerDown = false; }

void LongPressEventTrigger::Update() {
  if (isPointerDown) {
    if (!longPressTriggered && static_cast<float>(runtime().time().time) - timePressStarted > durationThreshold) {
      longPressTriggered = true;  // once per press
      onLongPress.Invoke();
    }
  } else if (longPressTriggered) {
    longPressTriggered = false;
    onExitPress.Invoke();
  }
}

}  // namespace Tolvo
