// Keys typed in the frame of the click that gives a text entry the keys: the entry takes them,
// whatever order its Update and the event system's come in, and a behaviour that asks what is
// selected in that frame's Update already sees the entry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/utf.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/ui_builder.h"

namespace {

using engine::Vector2;

// Writes down, each Update, whether the event system had an object selected then.
struct SelectionWatcher : engine::Behaviour {
  std::string type_name() const override { return "SelectionWatcher"; }
  std::vector<bool> selected;
  void Update() override {
    engine::EventSystem* es = engine::EventSystem::current();
    selected.push_back(es && es->currentSelectedGameObject());
  }
};

// Which parts are made first decides the order of their Updates within a frame.
enum class Made { EntriesFirst, EventSystemFirst };

struct Screen {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  kel::test::FixedScreen screen{{40, 10}};
  engine::InputField* left = nullptr;   // columns 2 .. 11 of row 5
  engine::InputField* right = nullptr;  // columns 20 .. 29 of row 5
  SelectionWatcher* watcher = nullptr;

  explicit Screen(Made order) {
    rt.set_frontend(&screen);
    auto& canvas = kel::test::make_canvas(rt);
    if (order == Made::EventSystemFirst) rt.CreateGameObject("EventSystem").AddComponent<engine::EventSystem>();
    watcher = &rt.CreateGameObject("Watcher").AddComponent<SelectionWatcher>();
    left = &entry(canvas, "Left", 2);
    right = &entry(canvas, "Right", 20);
    if (order == Made::EntriesFirst) rt.CreateGameObject("EventSystem").AddComponent<engine::EventSystem>();
    rt.step(1.0 / 30);  // every part started
  }

  engine::InputField& entry(engine::RectTransform& canvas, const std::string& name, float column) {
    auto& box = kel::test::make_rect(rt, name, canvas, kel::test::at({column, 8}, {10, 2}));
    box.gameObject().AddComponent<engine::Image>();  // what the click hits
    auto& field = box.gameObject().AddComponent<engine::InputField>();
    auto& label = kel::test::make_rect(rt, "Text", box, kel::test::fill()).gameObject().AddComponent<engine::Text>();
    label.raycastTarget = false;
    field.textComponent = &label;
    return field;
  }

  // A click at `column` of row 5 and `typed` after it, all queued for one frame.
  void click_and_type(float column, const std::string& typed) {
    rt.input().queue_pointer_move({column + 0.5f, 9});
    rt.input().queue_button(0, true);
    rt.input().queue_button(0, false);
    for (size_t i = 0; i < typed.size();) rt.input().queue_text(engine::next_utf8(typed, i));
    rt.step(1.0 / 30);
  }
};

TEST(UiFocusKeys, TheClickedEntryTakesTheKeysOfTheClicksFrame) {
  for (Made order : {Made::EntriesFirst, Made::EventSystemFirst}) {
    SCOPED_TRACE(order == Made::EntriesFirst ? "entries made first" : "event system made first");
    Screen s(order);
    s.click_and_type(4, "demo");
    EXPECT_TRUE(s.left->isFocused());
    EXPECT_EQ(s.left->text(), "demo");
    // Moving to the other entry in one frame: the keys of that frame are the new entry's only.
    s.click_and_type(22, "pw");
    EXPECT_FALSE(s.left->isFocused());
    EXPECT_TRUE(s.right->isFocused());
    EXPECT_EQ(s.left->text(), "demo");
    EXPECT_EQ(s.right->text(), "pw");
    // A click on nothing takes the keys away in its own frame: what is typed with it goes nowhere.
    s.click_and_type(35, "lost");
    EXPECT_FALSE(s.right->isFocused());
    EXPECT_EQ(s.right->text(), "pw");
  }
}

TEST(UiFocusKeys, BehavioursSeeTheFramesSelectionInTheirUpdate) {
  // The watcher updates before the event system's own Update: it still sees the click's selection,
  // so a screen's script does not take a letter typed into the entry for a command.
  Screen s(Made::EntriesFirst);
  s.watcher->selected.clear();
  s.click_and_type(4, "q");
  s.click_and_type(35, "");
  EXPECT_EQ(s.watcher->selected, (std::vector<bool>{true, false}));
}

}  // namespace
