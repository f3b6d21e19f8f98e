// The UI button: a selectable whose onClick fires on a left click while it is interactable.
#pragma once

#include "engine/base/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable, public IPointerClickHandler {
 public:
  std::string type_name() const override { return "Button"; }
  Event<>& onClick() { return on_click_; }
  void OnPointerClick(PointerEventData& eventData) override;

 private:
  Event<> on_click_;
};

}  // namespace engine
