// A plain long-press detector: a press held longer than `durationThreshold` seconds of game time
// fires onLongPress once; when the pointer then leaves the object (which on a touch screen comes
// with lifting the finger) onExitPress fires. There is no pointer-up handling of its own.
#pragma once

#include <cstdint>

#include "engine/base/event.h"
#include "engine/object/component.h"
#include "engine/ui/event_handlers.h"

namespace Tolvo {

class LongPressEventTrigger : public engine::Behaviour,
                              public engine::IPointerDownHandler,
                              public engine::IPointerExitHandler {
 public:
  static constexpr const char* kTypeName = "Tolvo.LongPressEventTrigger";
  std::string type_name() const override { return kTypeName; }

  float durationThreshold = 0.5f;
  int32_t itemId = 0;  // free for the scripts' use
  engine::Event<> onLongPress;
  engine::Event<> onExitPress;
  bool isPointerDown = false;
  bool longPressTriggered = false;
  float timePressStarted = 0;  // game time, seconds

  void Update() override;
  void OnPointerDown(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;
};

}  // namespace Tolvo
