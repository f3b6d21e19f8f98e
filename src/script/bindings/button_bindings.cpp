// The game's buttons for scripts: K4Engine.K4Button (its settings, the rectangle, the click and
// long-press events, SetState), K4Engine.ButtonState, K4Engine.K4Toggle with its sound id, and
// Tolvo.LongPressEventTrigger with its threshold, item id and two events.
#include <vector>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "script/bindings/bindings_modules.h"
#include "script/bindings/event_handle.h"
#include "script/bridge/bridge.h"
#include "ui/k4_button.h"
#include "ui/k4_toggle.h"
#include "ui/long_press_event_trigger.h"

namespace kel::bindings {

namespace {

using bridge::Binder;
using K4Engine::K4Button;

// A button's images or labels as a host array from 0 (a destroyed one reads as nil); a Lua table
// or a host array of them replaces the list.
template <class T>
std::vector<T*> live(const std::vector<engine::Ref<T>>& refs) {
  std::vector<T*> out;
  out.reserve(refs.size());
  for (const auto& r : refs) out.push_back(r.get());
  return out;
}
template <class T>
std::vector<engine::Ref<T>> refs(const std::vector<T*>& objects) {
  std::vector<engine::Ref<T>> out;
  out.reserve(objects.size());
  for (T* o : objects) out.emplace_back(o);
  return out;
}

template <class T>
void bind_object_array(Binder& b, const char* name) {
  using A = bridge::HostArray<T*>;
  b.Class<A>(name)
      .property("Length", [](const A& a) { return static_cast<int32_t>(a.items.size()); })
      .indexer(
          [](const A& a, int64_t i) {
            if (i < 0 || static_cast<size_t>(i) >= a.items.size())
              throw std::out_of_range("index " + std::to_string(i) + " is outside the array of " +
                                      std::to_string(a.items.size()));
            return a.items[static_cast<size_t>(i)];
          },
          [](A&, int64_t, T*) { throw std::logic_error("the array is a copy: set the whole list instead"); })
      .meta("__len", [](const A& a) { return static_cast<int32_t>(a.items.size()); });
}

}  // namespace

void BindButtons(Binder& b) {
  b.Enum<K4Engine::ButtonState>(
      "K4Engine.ButtonState", {{"Normal", K4Engine::ButtonState::Normal}, {"Disable", K4Engine::ButtonState::Disable}});
  bind_object_array<engine::Image>(b, "engine.ImageArray");
  bind_object_array<engine::Text>(b, "engine.TextArray");

  b.Class<K4Button, engine::Behaviour>("K4Engine.K4Button")
      .field<&K4Button::interactable>("interactable")
      .field<&K4Button::longPressJudgeTime>("longPressJudgeTime")
      .field<&K4Button::clickInterval>("clickInterval")
      .field<&K4Button::audioID>("audioID")
      .field<&K4Button::normalColor>("normalColor")
      .field<&K4Button::disableColor>("disableColor")
      .field<&K4Button::punch>("punch")
      .field<&K4Button::duration>("duration")
      .field<&K4Button::vibrato>("vibrato")
      .field<&K4Button::elasticity>("elasticity")
      .property(
          "Images", [](const K4Button& k) { return live(k.Images); },
          [](K4Button& k, std::vector<engine::Image*> images) { k.Images = refs(images); })
      .property(
          "Texts", [](const K4Button& k) { return live(k.Texts); },
          [](K4Button& k, std::vector<engine::Text*> texts) { k.Texts = refs(texts); })
      .field<&K4Button::helpID>("helpID")
      .property("curState", [](const K4Button& k) { return static_cast<int32_t>(k.curState); })
      .property("rectTransfrom", [](K4Button& k) { return k.rectTransfrom(); })
      .property("onClick", [](K4Button& k) { return EventHandle<>(k, k.onClick()); })
      .property("onLongPress", [](K4Button& k) { return EventHandle<>(k, k.onLongPress()); })
      .method("SetState", [](K4Button& k, int32_t state) {
        if (state != 0 && state != 1)
          throw std::invalid_argument("the state is K4Engine.ButtonState.Normal (0) or Disable (1), not " +
                                      std::to_string(state));
        k.SetState(static_cast<K4Engine::ButtonState>(state));
      });

  b.Class<K4Engine::K4Toggle, engine::Toggle>("K4Engine.K4Toggle").field<&K4Engine::K4Toggle::SoundID>("SoundID");

  using Tolvo::LongPressEventTrigger;
  b.Class<LongPressEventTrigger, engine::Behaviour>("Tolvo.LongPressEventTrigger")
      .field<&LongPressEventTrigger::durationThreshold>("durationThreshold")
      .field<&LongPressEventTrigger::itemId>("itemId")
      .property("onLongPress", [](LongPressEventTrigger& t) { return EventHandle<>(t, t.onLongPress); })
      .property("onExitPress", [](LongPressEventTrigger& t) { return EventHandle<>(t, t.onExitPress); });
}

}  // namespace kel::bindings
