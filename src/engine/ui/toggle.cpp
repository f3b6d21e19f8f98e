/*
 * Flips an on/off state on a left click and lets a group switch its other members off. A change
 * enters through Toggle::Set, which writes the new value first, lets the group correct it or turn
 * the others off, then fades the graphic and fires the event. NotifyToggleOn writes the other
 * members directly instead of calling Set, so the group rule does not run again for them.
 */
#include "engine/ui/toggle.h"

#include <algorithm>

#include "engine/ui/graphic.h"

namespace engine {

Toggle::~Toggle() {
  if (ToggleGroup* g = registered_.get()) g->UnregisterToggle(*this);
}

void Toggle::set_group(ToggleGroup* new_group) {
  if (ToggleGroup* old = registered_.get()) old->UnregisterToggle(*this);
  registered_.reset();
  group = new_group;
  if (new_group && isActiveAndEnabled()) {
    new_group->RegisterToggle(*this);
    registered_ = new_group;
    if (is_on_) new_group->NotifyToggleOn(*this);
  }
}

void Toggle::Set(bool value, bool notify) {
  if (is_on_ == value) return;
  is_on_ = value;
  ToggleGroup* g = registered_.get();
  if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
    // Switching off the only lit toggle while allowSwitchOff is false: is_on_ is already false,
    // AnyTogglesOn finds none, so it returns to true, and the event below is skipped because
    // is_on_ differs from value.
    if (is_on_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
      is_on_ = true;
      g->NotifyToggleOn(*this, notify);
    }
  }
  PlayEffect();
  if (notify && is_on_ == value) on_value_changed_.Invoke(is_on_);
}

void Toggle::InternalToggle() {
  if (!IsInteractable()) return;
  set_isOn(!is_on_);
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (e.button != PointerEventData::InputButton::Left) return;
  InternalToggle();
}

void Toggle::PlayEffect() {
  if (Graphic* g = graphic.get()) g->CrossFadeAlpha(is_on_ ? 1.0f : 0.0f, 0.1f, true);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  if (ToggleGroup* g = group.get()) {
    g->RegisterToggle(*this);
    registered_ = g;
    if (is_on_) g->NotifyToggleOn(*this);
  }
  PlayEffect();
}

void Toggle::OnDisable() {
  // Uses registered_, not group, because group is public and may have been reassigned since the
  // toggle was enabled.
  if (ToggleGroup* g = registered_.get()) g->UnregisterToggle(*this);
  registered_.reset();
  Selectable::OnDisable();
}

bool ToggleGroup::AnyTogglesOn() const {
  return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
  // Indexed because a listener may register or unregister toggles, which would invalidate
  // iterators.
  for (size_t i = 0; i < toggles_.size(); ++i) {
    Toggle* t = toggles_[i].get();
    if (!t || t == &toggle || !t->isOn()) continue;
    t->is_on_ = false;
    t->PlayEffect();
    if (notify) t->on_value_changed_.Invoke(false);
  }
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
  // Raised for the loop, or Set would turn the last lit toggle back on.
  const bool old = allowSwitchOff;
  allowSwitchOff = true;
  for (size_t i = 0; i < toggles_.size(); ++i) {
    if (Toggle* t = toggles_[i].get()) t->Set(false, notify);
  }
  allowSwitchOff = old;
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
  std::erase_if(toggles_, [](const Ref<Toggle>& t) { return !t; });
  for (const auto& t : toggles_) {
    if (t.get() == &toggle) return;
  }
  toggles_.emplace_back(&toggle);
}

void ToggleGroup::UnregisterToggle(Toggle& toggle) {
  std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.get() == &toggle; });
}

}  // namespace engine
