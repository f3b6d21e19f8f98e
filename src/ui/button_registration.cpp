/*
 * Tells the component registry which class belongs to each type name and how each named value of
 * it is read and written. A plain member is bound by a pointer to member, while a value that needs
 * an accessor gets a getter and setter pair. The strings are data keys separate from the C++
 * names, so renaming a member must leave its key alone.
 */
#include "ui/button_registration.h"

#include "engine/content/component_registry.h"
#include "engine/ui/color_block_codec.h"
#include "ui/k4_button.h"
#include "ui/k4_toggle.h"
#include "ui/long_press_event_trigger.h"

namespace kel::ui {

void register_button_components(engine::ComponentRegistry& r) {
  using K4Engine::K4Button;
  // Press state such as pressed and curState is not bound and starts from its initialisers.
  // Loading a colour applies nothing by itself: the labels take it at the next SetState that
  // changes the state.
  r.add<K4Button>(K4Button::kTypeName)
      .field("interactable", &K4Button::interactable)
      .field("longPressJudgeTime", &K4Button::longPressJudgeTime)
      .field("clickInterval", &K4Button::clickInterval)
      .field("audioID", &K4Button::audioID)
      .field("normalColor", &K4Button::normalColor)
      .field("disableColor", &K4Button::disableColor)
      .field("punch", &K4Button::punch)
      .field("duration", &K4Button::duration)
      .field("vibrato", &K4Button::vibrato)
      .field("elasticity", &K4Button::elasticity)
      .field("Images", &K4Button::Images)
      .field("Texts", &K4Button::Texts)
      .field("helpID", &K4Button::helpID);

  // The engine toggle's fields, then the sound id.
  using K4Engine::K4Toggle;
  // The colors getter returns a copy, so a changed block takes effect only when handed back
  // through the setter.
  r.add<K4Toggle>(K4Toggle::kTypeName)
      .property<bool>(
          "interactable", [](const K4Toggle& t) { return t.interactable(); },
          [](K4Toggle& t, bool v) { t.set_interactable(v); })
      .field("transition", &engine::Selectable::transition)
      .property<engine::ColorBlock>(
          "colors", [](const K4Toggle& t) { return t.colors; }, [](K4Toggle& t, engine::ColorBlock c) { t.colors = c; })
      .field("targetGraphic", &engine::Selectable::targetGraphic)
      .property<bool>(
          "isOn", [](const K4Toggle& t) { return t.isOn(); }, [](K4Toggle& t, bool v) { t.SetIsOnWithoutNotify(v); })
      .field("graphic", &engine::Toggle::graphic)
      .field("group", &engine::Toggle::group)
      .field("toggleTransition", &engine::Toggle::toggleTransition)
      .field("SoundID", &K4Toggle::SoundID);

  using Tolvo::LongPressEventTrigger;
  r.add<LongPressEventTrigger>(LongPressEventTrigger::kTypeName)
      .field("durationThreshold", &LongPressEventTrigger::durationThreshold)
      .field("itemId", &LongPressEventTrigger::itemId);
}

}  // namespace kel::ui
