/*
 * Filters pointer clicks, so just left clicks on an interactable button invoke its event.
 */
#include "engine/ui/button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  on_click_.Invoke();
}

}  // namespace engine
