// The UI toggle: a selectable that flips isOn on a left click, shows its check graphic while on
// and reports the change through onValueChanged. In a ToggleGroup at most one toggle is on.
#pragma once

#include "engine/base/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Graphic;
class ToggleGroup;

class Toggle : public Selectable, public IPointerClickHandler {
 public:
  enum class ToggleTransition : int32_t { None = 0, Fade = 1 };
  ~Toggle() override;
  std::string type_name() const override { return "Toggle"; }

  ToggleTransition toggleTransition = ToggleTransition::Fade;
  // Shown while the toggle is on.
  Ref<Graphic> graphic;

  bool isOn() const { return is_on_; }
  // Changes the state and fires onValueChanged when it changed (a group may keep it on).
  void set_isOn(bool value) { Set(value, true); }
  void SetIsOnWithoutNotify(bool value) { Set(value, false); }
  Event<bool>& onValueChanged() { return on_value_changed_; }

  // The group the toggle belongs to (read when it is enabled); set_group also moves it now.
  Ref<ToggleGroup> group;
  void set_group(ToggleGroup* group);

  void OnPointerClick(PointerEventData& eventData) override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  void Set(bool value, bool notify);
  // Flips the state as a click does, when interactable.
  void InternalToggle();
  void PlayEffect();

 private:
  friend class ToggleGroup;
  bool is_on_ = true;
  Ref<ToggleGroup> registered_;  // the group it is registered with
  Event<bool> on_value_changed_;
};

class ToggleGroup : public Behaviour {
 public:
  std::string type_name() const override { return "ToggleGroup"; }
  // Whether the last toggle that is on may be switched off.
  bool allowSwitchOff = false;

  bool AnyTogglesOn() const;
  // Turns every other toggle of the group off.
  void NotifyToggleOn(Toggle& toggle, bool notify = true);
  void SetAllTogglesOff(bool notify = true);
  void RegisterToggle(Toggle& toggle);
  void UnregisterToggle(Toggle& toggle);

 private:
  std::vector<Ref<Toggle>> toggles_;
};

}  // namespace engine
