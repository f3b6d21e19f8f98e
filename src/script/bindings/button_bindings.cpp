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
  // The result keeps the length and order of the input: a destroyed object becomes a null pointer
  // and is not dropped. References to A, a destroyed image and C give A, null, C, so index 2 still
  // means C.
  std::vector<T*> out;
  out.reserve(refs.size());
  for (const auto& r : refs) out.push_back(r.get());
  return out;
}
// The way back from live: wraps each plain pointer in a reference that can tell when its object is
// destroyed. Null pointers keep their slot, so the button's list has the same length and order as
// the one the script gave.
template <class T>
std::vector<engine::Ref<T>> refs(const std::vector<T*>& objects) {
  std::vector<engine::Ref<T>> out;
  out.reserve(objects.size());
  // emplace_back builds the reference in place from the pointer.
  for (T* o : objects) out.emplace_back(o);
  return out;
}

// Registers a read-only array class for one element type. Unlike the mixer group array, its index
// setter throws every time: the array is detached from the button, so a write to it would have no
// effect there, and the error tells the script to assign the whole list.
template <class T>
void bind_object_array(Binder& b, const char* name, const char* doc) {
  using A = bridge::HostArray<T*>;
  // Length and the # operator both report the full size, destroyed elements included, so a loop
  // from 0 to Length - 1 visits every slot and has to expect nil in some.
  b.Class<A>(name, doc)
      .property("Length", "The number of elements.", [](const A& a) { return static_cast<int32_t>(a.items.size()); })
      .indexer(
          "The element at an index from 0 (nil when destroyed); an index outside the array is an error, and so is "
          "assigning (set the whole list instead).",
          [](const A& a, int64_t i) {
            // With 2 elements, 0 and 1 pass while -1 and 2 throw; an empty array refuses every
            // index. The check has to come first because the vector access below does none.
            if (i < 0 || static_cast<size_t>(i) >= a.items.size())
              throw std::out_of_range("index " + std::to_string(i) + " is outside the array of " +
                                      std::to_string(a.items.size()));
            return a.items[static_cast<size_t>(i)];
          },
          [](A&, int64_t, T*) { throw std::logic_error("the array is a copy: set the whole list instead"); })
      .meta("__len", "The number of elements (#array).",
            [](const A& a) { return static_cast<int32_t>(a.items.size()); });
}

}  // namespace

// Registers the state enum and the two array types before K4Button, whose curState, Images and
// Texts hand them out. The base classes engine::Behaviour and engine::Toggle are not bound here,
// so the modules that bind them have to run earlier.
void BindButtons(Binder& b) {
  // The numbers behind the names matter: SetState below takes a plain integer and accepts 0 for
  // Normal and 1 for Disable.
  b.Enum<K4Engine::ButtonState>(
      "K4Engine.ButtonState", "A K4Button's look: Normal, or Disable (greyed out).",
      {{"Normal", K4Engine::ButtonState::Normal}, {"Disable", K4Engine::ButtonState::Disable}});
  // One instantiation per element type, since HostArray of images and HostArray of labels are
  // different C++ types and each needs its own class name.
  bind_object_array<engine::Image>(b, "engine.ImageArray",
                                   "A copy of a list of images, indexed from 0; a destroyed one reads as nil.");
  bind_object_array<engine::Text>(b, "engine.TextArray",
                                  "A copy of a list of labels, indexed from 0; a destroyed one reads as nil.");

  // Reading Images or Texts builds a fresh array through live, and assigning replaces the whole
  // list through refs, so changing one image means giving the full list again. curState has no
  // setter; the look changes through SetState. Each read of onClick or onLongPress makes a new
  // EventHandle from the button and its event, so the handle is given its owner as well as the
  // event.
  b.Class<K4Button, engine::Behaviour>(
       "K4Engine.K4Button",
       "The game's button: a click no sooner than clickInterval after the last release, a long press while held past "
       "longPressJudgeTime, a punch of the scale on release; each click and long press is reported to the scripts' "
       "K4Button table with audioID.")
      .field<&K4Button::interactable>("interactable", "Whether presses count; SetState changes only the look.")
      .field<&K4Button::longPressJudgeTime>(
          "longPressJudgeTime",
          "Seconds a press is held before the long press fires, then on every frame (the default never fires).")
      .field<&K4Button::clickInterval>("clickInterval",
                                       "Seconds after the last release during which a new click does not count (0.2).")
      .field<&K4Button::audioID>("audioID", "The sound id the scripts' K4Button table is told with each click (9).")
      .field<&K4Button::normalColor>("normalColor", "The labels' colour in the Normal state.")
      .field<&K4Button::disableColor>("disableColor", "The labels' colour in the Disable state.")
      .field<&K4Button::punch>("punch", "The scale punch played on release (a Vector3).")
      .field<&K4Button::duration>("duration", "The punch's length in seconds; no punch unless above 0.")
      .field<&K4Button::vibrato>("vibrato", "The punch's strokes a second (10).")
      .field<&K4Button::elasticity>("elasticity",
                                    "How far each stroke of the punch goes back past the start, 0 to 1 (1).")
      .property(
          "Images",
          "The images that take the grey material when disabled, as an engine.ImageArray; a Lua table or an array of "
          "images replaces the list.",
          [](const K4Button& k) { return live(k.Images); },
          [](K4Button& k, std::vector<engine::Image*> images) { k.Images = refs(images); })
      .property(
          "Texts",
          "The labels that take the state's colour, as an engine.TextArray; a Lua table or an array of labels replaces "
          "the list.",
          [](const K4Button& k) { return live(k.Texts); },
          [](K4Button& k, std::vector<engine::Text*> texts) { k.Texts = refs(texts); })
      .field<&K4Button::helpID>(
          "helpID", "The help id; a click of a button with one (not -1) also asks the scripts to open help.")
      .property("curState", "The state it shows (a K4Engine.ButtonState value).",
                [](const K4Button& k) { return static_cast<int32_t>(k.curState); })
      .property("rectTransfrom", "The button's RectTransform.", [](K4Button& k) { return k.rectTransfrom(); })
      .property("onClick", "Called with no arguments on each click.",
                [](K4Button& k) { return EventHandle<>(k, k.onClick()); })
      .property("onLongPress", "Called with no arguments on every frame of a long press.",
                [](K4Button& k) { return EventHandle<>(k, k.onLongPress()); })
      .method("SetState",
              {"Switches the look (not interactable): Disable greys the images and gives the labels disableColor, "
               "Normal gives them back and normalColor; a state other than 0 or 1 is an error.",
               "state"},
              [](K4Button& k, int32_t state) {
                // The parameter is an integer, not the enum, so that a wrong number can be refused
                // here with a message that names it. State 2 throws before SetState is reached,
                // and the button keeps the look it had.
                if (state != 0 && state != 1)
                  throw std::invalid_argument("the state is K4Engine.ButtonState.Normal (0) or Disable (1), not " +
                                              std::to_string(state));
                // The cast is sound only after the check above, which leaves just the enum's two
                // values.
                k.SetState(static_cast<K4Engine::ButtonState>(state));
              });

  // Adds only SoundID; everything else a script can do with the toggle comes from the
  // engine::Toggle base.
  b.Class<K4Engine::K4Toggle, engine::Toggle>("K4Engine.K4Toggle",
                                              "The engine's toggle that also reports each click, before handling it, "
                                              "to the scripts' K4Button table with its SoundID.")
      .field<&K4Engine::K4Toggle::SoundID>("SoundID", "The sound id reported with each click (9).");

  using Tolvo::LongPressEventTrigger;
  // Works apart from K4Button's own long press: this one fires once per hold, the button's fires
  // on every frame. The events are plain members here, not results of a call as on the button, but
  // they reach scripts through the same EventHandle type and pass no arguments.
  b.Class<LongPressEventTrigger, engine::Behaviour>(
       "Tolvo.LongPressEventTrigger",
       "A long-press detector: a press held past durationThreshold seconds of game time fires onLongPress once; the "
       "pointer leaving the object then fires onExitPress.")
      .field<&LongPressEventTrigger::durationThreshold>("durationThreshold",
                                                        "Seconds a press is held before onLongPress fires (0.5).")
      .field<&LongPressEventTrigger::itemId>("itemId",
                                             "A number free for the scripts' use, such as the item the object shows.")
      .property("onLongPress", "Called with no arguments once a press has been held long enough.",
                [](LongPressEventTrigger& t) { return EventHandle<>(t, t.onLongPress); })
      .property("onExitPress", "Called with no arguments when the pointer leaves the object after a long press.",
                [](LongPressEventTrigger& t) { return EventHandle<>(t, t.onExitPress); });
}

}  // namespace kel::bindings
