// Hit-testing in drawing order and the pointer events the event system sends: enter, exit, down,
// up, click, drag and scroll, to the hit object and the handlers above it; buttons, toggles and
// the scroll view on top of them.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "support/ui_builder.h"

namespace {

using engine::Vector2;
using kel::test::at;

struct Probe : engine::Behaviour,
               engine::IPointerEnterHandler,
               engine::IPointerExitHandler,
               engine::IPointerDownHandler,
               engine::IPointerUpHandler,
               engine::IPointerClickHandler {
  std::vector<std::string>* log = nullptr;
  void note(const char* what) { log->push_back(gameObject().name() + ":" + what); }
  void OnPointerEnter(engine::PointerEventData&) override { note("enter"); }
  void OnPointerExit(engine::PointerEventData&) override { note("exit"); }
  void OnPointerDown(engine::PointerEventData&) override { note("down"); }
  void OnPointerUp(engine::PointerEventData&) override { note("up"); }
  void OnPointerClick(engine::PointerEventData& e) override {
    note("click");
    last_click_count = e.clickCount;
  }
  int last_click_count = 0;
};

// Accepts only points left of a screen x.
struct LeftOf : engine::Behaviour, engine::ICanvasRaycastFilter {
  float x = 0;
  bool IsRaycastLocationValid(Vector2 p, const engine::UICamera*) override { return p.x < x; }
};

// A graphic with a hit test of its own: a diamond inside its rectangle.
struct Diamond : engine::Graphic {
  bool Raycast(Vector2 p, const engine::UICamera* camera) override {
    Vector2 local;
    engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*rectTransform(), p, camera, local);
    const engine::Rect r = rectTransform()->rect();
    const Vector2 d = local - r.center();
    return std::abs(d.x) / (r.width / 2) + std::abs(d.y) / (r.height / 2) <= 1 && engine::Graphic::Raycast(p, camera);
  }
};

class UiEvents : public ::testing::Test {
 protected:
  std::vector<std::string> log;  // outlives the runtime: its shutdown still sends exit events
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  kel::test::FixedScreen screen{{40, 10}};  // 40 x 20 units
  engine::RectTransform* canvas = nullptr;
  engine::EventSystem* events = nullptr;

  void SetUp() override {
    rt.set_frontend(&screen);
    canvas = &kel::test::make_canvas(rt);
    events = &rt.CreateGameObject("EventSystem").AddComponent<engine::EventSystem>();
  }
  engine::Image& image(const char* name, engine::Transform& parent, const kel::test::RectSpec& layout) {
    return kel::test::make_rect(rt, name, parent, layout).gameObject().AddComponent<engine::Image>();
  }
  Probe& probe(engine::Component& on) {
    auto& p = on.gameObject().AddComponent<Probe>();
    p.log = &log;
    return p;
  }
  void frame() { rt.step(1.0 / 30); }
  void move(Vector2 p) {
    rt.input().queue_pointer_move(p);
    frame();
  }
  void press(Vector2 p) {
    rt.input().queue_pointer_move(p);
    rt.input().queue_button(0, true);
    frame();
  }
  void release(Vector2 p) {
    rt.input().queue_pointer_move(p);
    rt.input().queue_button(0, false);
    frame();
  }
  void click(Vector2 p) {
    rt.input().queue_pointer_move(p);
    rt.input().queue_button(0, true);
    rt.input().queue_button(0, false);
    frame();
  }
  std::string top(Vector2 p) {
    engine::GameObject* go = events->RaycastTop(p);
    return go ? go->name() : "none";
  }
};

TEST_F(UiEvents, TheTopGraphicInDrawingOrderIsHitFirst) {
  auto& a = image("A", *canvas, at({0, 0}, {20, 10}));
  auto& b = image("B", *canvas, at({10, 5}, {20, 10}));
  EXPECT_EQ(top({15, 7}), "B");  // the later sibling is drawn over the earlier one
  EXPECT_EQ(top({5, 2}), "A");
  EXPECT_EQ(top({35, 18}), "none");
  a.transform().SetAsLastSibling();
  EXPECT_EQ(top({15, 7}), "A");
  a.raycastTarget = false;  // drawn on top, but not a target
  EXPECT_EQ(top({15, 7}), "B");
  std::vector<engine::RaycastResult> all;
  a.raycastTarget = true;
  events->RaycastAll({15, 7}, all);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].gameObject->name(), "A");
  EXPECT_EQ(all[1].gameObject->name(), "B");
  // A canvas drawn later wins over sibling order in another canvas.
  auto& popup_canvas = kel::test::make_canvas(rt, "Popup", 1);
  image("P", popup_canvas, at({12, 6}, {2, 2}));
  EXPECT_EQ(top({13, 7}), "P");
  popup_canvas.gameObject().SetActive(false);
  EXPECT_EQ(top({13, 7}), "A");
  b.gameObject().SetActive(false);
  EXPECT_EQ(top({25, 12}), "none");
}

TEST_F(UiEvents, CustomHitTestsAndMasksDecide) {
  image("Below", *canvas, at({0, 0}, {20, 10}));
  auto& above = image("Above", *canvas, at({0, 0}, {20, 10}));
  above.gameObject().AddComponent<LeftOf>().x = 10;
  EXPECT_EQ(top({5, 5}), "Above");
  EXPECT_EQ(top({15, 5}), "Below");
  auto& diamond_rect = kel::test::make_rect(rt, "Diamond", *canvas, at({20, 0}, {10, 10}));
  diamond_rect.gameObject().AddComponent<Diamond>();
  EXPECT_EQ(top({25, 5}), "Diamond");
  EXPECT_EQ(top({21, 1}), "none");  // inside the rectangle, outside the diamond
  // A mask clips its children's hits to its own rectangle.
  auto& mask = kel::test::make_rect(rt, "Mask", *canvas, at({30, 0}, {5, 5}));
  mask.gameObject().AddComponent<engine::RectMask2D>();
  image("Clipped", mask, at({0, 0}, {10, 10}));
  EXPECT_EQ(top({32, 2}), "Clipped");
  EXPECT_EQ(top({37, 7}), "none");
}

TEST_F(UiEvents, PointerEventsReachTheHitObjectAndItsHandlers) {
  auto& button = image("Button", *canvas, at({0, 0}, {10, 4}));
  probe(button);
  auto& label = kel::test::make_rect(rt, "Label", button.transform(), kel::test::fill());
  label.gameObject().AddComponent<engine::Text>().set_text("OK");
  auto& other = image("Other", *canvas, at({20, 0}, {10, 4}));
  probe(other);
  move({5, 2});  // over the label: the button above it gets the events
  press({5, 2});
  release({5, 2});
  move({25, 2});
  EXPECT_EQ(log, (std::vector<std::string>{"Button:enter", "Button:down", "Button:up", "Button:click", "Button:exit",
                                           "Other:enter"}));
  log.clear();
  // Press, leave, release elsewhere: the pressed object gets its up but no click.
  press({25, 2});
  move({5, 2});
  release({5, 2});
  EXPECT_EQ(log, (std::vector<std::string>{"Other:down", "Other:exit", "Button:enter", "Other:up"}));
  log.clear();
  // Down and up in one frame still click; a quick second click counts two.
  click({5, 2});
  clock.advance(0.1);
  click({5, 2});
  EXPECT_EQ(log, (std::vector<std::string>{"Button:down", "Button:up", "Button:click", "Button:down", "Button:up",
                                           "Button:click"}));
  EXPECT_EQ(button.GetComponent<Probe>()->last_click_count, 2);
}

TEST_F(UiEvents, AHandlerMayDestroyItsObject) {
  struct SelfDestruct : engine::Behaviour, engine::IPointerDownHandler {
    void OnPointerDown(engine::PointerEventData&) override { runtime().DestroyImmediate(&gameObject()); }
  };
  auto& doomed = image("Doomed", *canvas, at({0, 0}, {10, 4}));
  doomed.gameObject().AddComponent<SelfDestruct>();
  probe(doomed);
  press({5, 2});
  release({5, 2});
  move({6, 2});
  EXPECT_EQ(top({5, 2}), "none");
  EXPECT_FALSE(events->pointer().pointerPress);
}

TEST_F(UiEvents, ButtonsClickOnlyWhileInteractable) {
  auto& img = image("Button", *canvas, at({0, 0}, {10, 4}));
  auto& button = img.gameObject().AddComponent<engine::Button>();
  int clicks = 0;
  button.onClick().AddListener([&] { ++clicks; });
  click({5, 2});
  EXPECT_EQ(clicks, 1);
  // Hovering tints the button's graphic; disabling greys it and stops clicks.
  EXPECT_EQ(img.canvasColor(), button.colors.highlightedColor);
  button.set_interactable(false);
  EXPECT_EQ(img.canvasColor(), button.colors.disabledColor);
  click({5, 2});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiEvents, TogglesFlipOnClickAndGroupsKeepOneOn) {
  auto& group = rt.CreateGameObject("Group").AddComponent<engine::ToggleGroup>();
  auto make = [&](const char* name, float x) -> engine::Toggle& {
    auto& bg = image(name, *canvas, at({x, 0}, {8, 2}));
    auto& check = image("Check", bg.transform(), kel::test::fill());
    auto& t = bg.gameObject().AddComponent<engine::Toggle>();
    t.graphic = &check;
    t.SetIsOnWithoutNotify(false);
    return t;
  };
  auto& a = make("A", 0);
  auto& b = make("B", 10);
  std::vector<std::string> changes;
  a.onValueChanged().AddListener([&](bool on) { changes.push_back(std::string("A=") + (on ? "on" : "off")); });
  b.onValueChanged().AddListener([&](bool on) { changes.push_back(std::string("B=") + (on ? "on" : "off")); });
  EXPECT_EQ(a.graphic->canvasAlpha(), 0);
  click({4, 1});
  EXPECT_TRUE(a.isOn());
  EXPECT_EQ(a.graphic->canvasAlpha(), 1);
  click({4, 1});
  EXPECT_FALSE(a.isOn());
  a.set_group(&group);
  b.set_group(&group);
  click({4, 1});
  click({14, 1});
  EXPECT_FALSE(a.isOn());
  EXPECT_TRUE(b.isOn());
  click({14, 1});  // the last one on stays on
  EXPECT_TRUE(b.isOn());
  EXPECT_EQ(changes, (std::vector<std::string>{"A=on", "A=off", "A=on", "A=off", "B=on"}));
}

TEST_F(UiEvents, TheScrollViewMovesItsContentAndReportsIt) {
  auto& view = image("View", *canvas, at({0, 0}, {20, 10}));
  view.gameObject().AddComponent<engine::RectMask2D>();
  auto& content = kel::test::make_rect(rt, "Content", view.transform(), {{0, 1}, {1, 1}, {0, 1}, {0, 40}, {0, 0}});
  image("Row", content, {{0, 1}, {1, 1}, {0, 1}, {0, 2}, {0, 0}});
  auto& scroll = view.gameObject().AddComponent<engine::ScrollRect>();
  scroll.content = &content;
  scroll.horizontal = false;
  scroll.movementType = engine::ScrollRect::MovementType::Clamped;
  std::vector<float> reported;
  scroll.onValueChanged().AddListener([&](Vector2 v) { reported.push_back(v.y); });
  frame();
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 1, 1e-5);  // at the top
  // One notch down moves the content up by the sensitivity (two units, one row).
  rt.input().queue_pointer_move({5, 5});
  rt.input().queue_scroll({0, -1});
  frame();
  EXPECT_NEAR(content.anchoredPosition().y, 2, 1e-5);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NEAR(reported[0], 1 - 2.0f / 30, 1e-5);
  // It stops at the bottom.
  for (int i = 0; i < 30; ++i) {
    rt.input().queue_scroll({0, -1});
    frame();
  }
  EXPECT_NEAR(content.anchoredPosition().y, 30, 1e-5);
  EXPECT_NEAR(scroll.verticalNormalizedPosition(), 0, 1e-5);
  // Dragging the content down by 6 units scrolls back up; the drag starts where the pointer is
  // once it has moved past the threshold.
  press({5, 9});
  move({5, 8});
  move({5, 2});
  release({5, 2});
  EXPECT_NEAR(content.anchoredPosition().y, 24, 1e-5);
  // Setting the position from code reports it at the end of the frame.
  reported.clear();
  scroll.set_verticalNormalizedPosition(1);
  frame();
  EXPECT_NEAR(content.anchoredPosition().y, 0, 1e-5);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NEAR(reported[0], 1, 1e-5);
}

TEST_F(UiEvents, OnlyTheCurrentEventSystemSendsEvents) {
  auto& target = image("T", *canvas, at({0, 0}, {10, 4}));
  probe(target);
  auto& second = rt.CreateGameObject("Second").AddComponent<engine::EventSystem>();
  EXPECT_EQ(engine::EventSystem::current(), &second);
  click({5, 2});
  EXPECT_EQ(log, (std::vector<std::string>{"T:enter", "T:down", "T:up", "T:click"}));
  second.set_enabled(false);
  EXPECT_EQ(engine::EventSystem::current(), events);
  EXPECT_EQ(log.back(), "T:exit");  // the one that stops leaves what it was over
}

}  // namespace
