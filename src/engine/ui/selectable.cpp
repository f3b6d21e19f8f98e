/*
 * Turns pointer events and setter calls into a colour fade on a target graphic. Each handler
 * updates its flag and then calls UpdateVisuals, which has currentSelectionState work the state
 * out afresh. No state is stored, so a flag changed without that call leaves the old tint showing.
 */
#include "engine/ui/selectable.h"

#include "engine/ui/graphic.h"

namespace engine {

void Selectable::set_interactable(bool value) {
  if (interactable_ == value) return;
  interactable_ = value;
  // Drops a held press, or making the control interactable again could show Pressed without a new
  // click.
  if (!value) pointer_down_ = false;
  UpdateVisuals();
}

// The first match wins: a selected control under the pointer reads Selected, not Highlighted, and
// a press whose pointer has left no longer reads Pressed until it returns.
Selectable::SelectionState Selectable::currentSelectionState() const {
  if (!IsInteractable()) return SelectionState::Disabled;
  if (pointer_down_ && pointer_inside_) return SelectionState::Pressed;
  if (selected_look_) return SelectionState::Selected;
  if (pointer_inside_) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::UpdateVisuals() {
  if (transition != Transition::ColorTint) return;
  Graphic* g = targetGraphic.get();
  if (!g) return;
  Color c = colors.normalColor;
  switch (currentSelectionState()) {
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Selected: c = colors.selectedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
    case SelectionState::Normal: break;
  }
  // Scales alpha too: a multiplier of 2 lifts the default disabled alpha from 0.5 to 1.
  const float m = colors.colorMultiplier;
  g->CrossFadeColor({c.r * m, c.g * m, c.b * m, c.a * m}, colors.fadeDuration, true, true);
}

void Selectable::SetSelectedLook(bool selected) {
  if (selected_look_ == selected) return;
  selected_look_ = selected;
  UpdateVisuals();
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() { UpdateVisuals(); }

void Selectable::OnDisable() {
  pointer_down_ = false;
  pointer_inside_ = false;
  UpdateVisuals();
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  if (IsInteractable()) pointer_down_ = true;
  UpdateVisuals();
}

void Selectable::OnPointerUp(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  pointer_down_ = false;
  UpdateVisuals();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  pointer_inside_ = true;
  UpdateVisuals();
}

void Selectable::OnPointerExit(PointerEventData&) {
  pointer_inside_ = false;
  UpdateVisuals();
}

}  // namespace engine
