// The game's buttons on a stepped clock, clicked through the real event system and reporting to
// a real script table "K4Button": the release interval, moving off before the release, the
// repeating long press, the punch on release, the grey disabled look, help requests, a failing
// script; the toggle's report before its click, the long-press trigger on game time, and the
// components read from a prefab.
#include "ui/k4_button.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/logger.h"
#include "engine/content/prefab.h"
#include "engine/scene/component_types.h"
#include "engine/scene/instantiate.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "script/lua_manager.h"
#include "shell/setup/host_setup.h"
#include "support/boot_game.h"
#include "support/script_test_support.h"
#include "support/ui_builder.h"
#include "ui/k4_toggle.h"
#include "ui/long_press_event_trigger.h"

namespace {

using engine::Vector2;
using K4Engine::ButtonState;
using K4Engine::K4Button;

constexpr Vector2 kOn{5, 2};     // inside the button
constexpr Vector2 kOff{30, 15};  // outside everything

// Records each call as a word and an id in the global `calls`, which calls() reads and empties. It
// has to run before the button is made if the button is to report to it.
const char* const kScriptTable = R"lua(
  calls = {}
  K4Button = {}
  function K4Button:OnClick(id) calls[#calls + 1] = "click " .. id end
  function K4Button:OnLongPressed(id) calls[#calls + 1] = "long " .. id end
  function K4Button:OpenHelpPanel(id) calls[#calls + 1] = "help " .. id end
)lua";

// Each test gets its own runtime on a clock that moves only through rt.step, so times are exact
// and nothing waits. The clock is declared before the runtime because the runtime is constructed
// from it, and members are built in the order of declaration.
class K4ButtonTest : public ::testing::Test {
 protected:
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  kel::test::FixedScreen screen{{40, 10}};
  engine::RectTransform* canvas = nullptr;

  void SetUp() override {
    rt.set_frontend(&screen);
    canvas = &kel::test::make_canvas(rt);
    rt.CreateGameObject("EventSystem").AddComponent<engine::EventSystem>();
    K4Engine::LuaManager::Instance()->Init();
  }
  // The script manager is reached through a static Instance(), so it outlives the fixture; the
  // reset keeps one test's script globals out of the next.
  void TearDown() override { kel::test::HostRuntime::ResetHostState(); }

  void script(const char* code) { kel::test::RunLua(*K4Engine::LuaManager::Env(), code); }
  // The calls the script table received since the last look.
  std::vector<std::string> calls() {
    std::vector<std::string> out;
    script("joined = table.concat(calls, ';'); calls = {}");
    const auto joined = K4Engine::LuaManager::Global().Get<std::string>("joined");
    // With "click 9;help 7" the first pass cuts at 7 and goes on from 8; the second finds no ';'
    // and takes the rest. An empty string never enters the loop, which gives an empty list and not
    // one empty entry.
    for (size_t start = 0; start < joined.size();) {
      const size_t end = joined.find(';', start);
      // When no ';' is left, `end` is npos and the length is huge; substr cuts it to what remains.
      out.push_back(joined.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return out;
  }
  // Makes a button of 10 by 4, so one at the default place has kOn at its centre. Whether it
  // reports to scripts depends on the table existing at this moment, so most tests run
  // script(kScriptTable) first.
  K4Button& button(const char* name = "Button", Vector2 at = {0, 0}) {
    auto& go = kel::test::make_rect(rt, name, *canvas, kel::test::at(at, {10, 4})).gameObject();
    go.AddComponent<engine::Image>();
    return go.AddComponent<K4Button>();
  }
  // One frame of `dt` seconds in which the pointer moves to `p` and the button goes down/up.
  void press(Vector2 p, double dt = 1.0 / 30) {
    rt.input().queue_pointer_move(p);
    rt.input().queue_button(0, true);
    rt.step(dt);
  }
  void release(Vector2 p, double dt = 1.0 / 30) {
    rt.input().queue_pointer_move(p);
    rt.input().queue_button(0, false);
    rt.step(dt);
  }
  void move(Vector2 p, double dt = 1.0 / 30) {
    rt.input().queue_pointer_move(p);
    rt.step(dt);
  }
  using Calls = std::vector<std::string>;
};

TEST_F(K4ButtonTest, AReleaseTooSoonGivesNoClickButStillRestartsTheInterval) {
  script(kScriptTable);
  K4Button& b = button();
  int events = 0;
  b.onClick().AddListener([&] { ++events; });
  struct Step {
    double press_dt, release_dt;  // the frames of the press and of the release
    bool clicks;
  };
  const Step steps[] = {
      {1.0 / 30, 1.0 / 30, true},  // the first release: nothing came before it
      {0.05, 0.10, false},         // 0.15 s after the last release: too soon
      {0.05, 0.20, true},          // 0.25 s after the release that came too soon
      {0.05, 0.10, false},        {0.5, 0.5, true},
  };
  int expected = 0;
  for (const auto& s : steps) {
    press(kOn, s.press_dt);
    // Taken between press and release, so the check below shows that the release itself moved the
    // time on.
    const float before = b.lastPointUpTime;
    release(kOn, s.release_dt);
    expected += s.clicks ? 1 : 0;
    // The 9 is the sound id of a button whose audioID was left alone; the script and the C++ event
    // have to agree on each step.
    EXPECT_EQ(calls(), s.clicks ? Calls{"click 9"} : Calls{});
    EXPECT_EQ(events, expected);
    EXPECT_GT(b.lastPointUpTime, before);  // every release over the button restarts the interval
    EXPECT_FALSE(b.pressed);
  }
}

TEST_F(K4ButtonTest, PressingMovingOffAndReleasingGivesNoClickAndNoPunch) {
  script(kScriptTable);
  K4Button& b = button();
  // With a real duration and punch set, a missing tween below can only come from the cancelled
  // click, not from settings that make no punch.
  b.duration = 0.3f;
  b.punch = {0.2f, 0.2f, 0};
  press(kOn);
  move(kOff);
  // Leaving the button is noticed while the pointer is still down; the release that follows then
  // counts as outside.
  EXPECT_FALSE(b.isInRect);
  const float last = b.lastPointUpTime;
  release(kOff);
  EXPECT_EQ(calls(), Calls{});
  EXPECT_FALSE(b.pressed);
  // A release outside does not restart the click interval, unlike one over the button that came
  // too soon.
  EXPECT_EQ(b.lastPointUpTime, last);
  EXPECT_EQ(b.scaleTween(), nullptr);
  EXPECT_EQ(b.transform().localScale, engine::Vector3::one());
}

// The long press repeats: once the threshold is passed, each further frame reports again, to the
// script and to the event alike.
TEST_F(K4ButtonTest, AHoldPastTheThresholdFiresTheLongPressEveryFrameThenClicks) {
  script(kScriptTable);
  K4Button& b = button();
  b.longPressJudgeTime = 0.5f;
  b.audioID = 12;
  int events = 0;
  b.onLongPress().AddListener([&] { ++events; });
  press(kOn, 0.08);
  int after_threshold = 0;
  // Frame 6 stands at 0.48 s and frame 7 at 0.56 s, so frames 7 to 12 fire, six in total. No frame
  // falls on 0.5 s itself, where rounding would decide the result.
  for (int frame = 1; frame <= 12; ++frame) {  // 0.96 s held, in frames of 0.08 s
    move(kOn, 0.08);
    after_threshold += frame * 0.08 > 0.5 ? 1 : 0;
    // calls() empties the list, so this sees one frame at a time and would catch two reports in a
    // single frame.
    EXPECT_EQ(calls(), frame * 0.08 > 0.5 ? Calls{"long 12"} : Calls{}) << frame;
  }
  EXPECT_EQ(after_threshold, 6);
  EXPECT_EQ(events, 6);
  // A long press does not use up the click: the release still gives one.
  release(kOn);
  EXPECT_EQ(calls(), Calls{"click 12"});
  move(kOn, 1);
  EXPECT_EQ(calls(), Calls{});  // released: no more long presses
}

TEST_F(K4ButtonTest, TheReleasePunchesTheScaleAndASecondReleaseFinishesTheFirstPunch) {
  script(kScriptTable);
  K4Button& b = button();
  b.duration = 0.5f;
  b.punch = {0.3f, 0.3f, 0};
  press(kOn);
  release(kOn);
  auto first = b.scaleTween();
  ASSERT_NE(first, nullptr);
  float largest = 1;
  // The punch swings, so its size is sampled over five frames and the largest value is kept; a
  // single frame might catch it near 1.
  for (int i = 0; i < 5; ++i) {
    move(kOn);
    largest = std::max(largest, b.transform().localScale.x);
  }
  EXPECT_GT(largest, 1.05f);
  // The five frames above took 0.167 s, and this long one brings the punch to 0.467 s of its 0.5
  // s.
  press(kOn, 0.3);
  release(kOn);  // mid-punch: the first one completes (back to 1) and a new one starts
  EXPECT_FALSE(first->IsActive());
  EXPECT_TRUE(first->IsComplete());
  EXPECT_NE(b.scaleTween(), first);
  // Thirty frames are one second, twice the duration, so the second punch has ended. The scale
  // must be exactly 1: a punch started from a scale still off its rest value would settle at the
  // wrong size.
  for (int i = 0; i < 30; ++i) move(kOn);
  EXPECT_EQ(b.transform().localScale, engine::Vector3::one());
  EXPECT_FALSE(b.scaleTween()->IsActive());
}

// The state is a matter of looks only. It reaches just the images and labels listed in Images and
// Texts, and a disabled look leaves `interactable` as it was.
TEST_F(K4ButtonTest, SetStateGreysTheImagesAndColoursTheLabelsWithoutTouchingInteractable) {
  K4Button& b = button();
  auto& label =
      kel::test::make_rect(rt, "Label", b.transform(), kel::test::fill()).gameObject().AddComponent<engine::Text>();
  engine::Image* image = b.GetComponent<engine::Image>();
  b.Images = {engine::Ref<engine::Image>(image)};
  b.Texts = {engine::Ref<engine::Text>(&label)};
  b.normalColor = {1, 1, 0, 1};
  b.disableColor = {0.3f, 0.3f, 0.3f, 1};
  // Blue is neither the normal nor the disabled colour, so it shows whether SetState has written
  // to the label.
  label.set_color({0, 0, 1, 1});

  b.SetState(ButtonState::Normal);  // already normal: nothing changes, nothing is made
  EXPECT_EQ(b.grayMaterial(), nullptr);
  EXPECT_EQ(label.color(), (engine::Color{0, 0, 1, 1}));

  b.SetState(ButtonState::Disable);
  ASSERT_NE(image->material(), nullptr);
  EXPECT_EQ(image->material()->shaderName, "UI/ImageGreyShader");
  EXPECT_EQ(label.color(), b.disableColor);
  EXPECT_TRUE(b.interactable);
  // Kept to compare with the material of the second Disable: going back to Normal takes it off the
  // image, but the button holds on to it.
  const auto grey = b.grayMaterial();

  b.SetState(ButtonState::Normal);
  EXPECT_EQ(image->material(), nullptr);
  EXPECT_EQ(label.color(), b.normalColor);
  b.SetState(ButtonState::Disable);
  EXPECT_EQ(image->material(), grey);  // made once, kept
}

// Each case clicks a button of its own, so neither the click interval nor the help id of the case
// before plays a part.
TEST_F(K4ButtonTest, HelpIdsAboveZeroAskForHelpAfterTheClick) {
  script(kScriptTable);
  struct Case {
    int32_t helpID;
    Calls expected;
  };
  const Case cases[] = {{-1, {"click 9"}}, {0, {"click 9"}}, {7, {"click 9", "help 7"}}};
  float x = 0;
  for (const auto& c : cases) {
    K4Button& b = button("Help", {x, 0});
    b.helpID = c.helpID;
    press({x + 5, 2});
    release({x + 5, 2});
    EXPECT_EQ(calls(), c.expected) << c.helpID;
    // Buttons are 10 wide, so steps of 12 leave a gap of 2. The clicks fall at x = 5, 17 and 29,
    // within the screen's 40.
    x += 12;
  }
}

TEST_F(K4ButtonTest, ButtonsMadeBeforeTheTableExistsTellNoScriptAndAFailingScriptIsReported) {
  // Made before the script runs on purpose: the table is looked up when the button is made, and
  // creating it later does not connect this button.
  K4Button& early = button("Early");
  script(kScriptTable);
  int events = 0;
  early.onClick().AddListener([&] { ++events; });
  press(kOn);
  release(kOn);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(calls(), Calls{});  // the table did not exist when the button was made

  // Replaces only OnClick in the existing table, so the button made next finds the table and calls
  // a function that fails.
  script("function K4Button:OnClick(id) error('no sound ' .. id) end");
  K4Button& late = button("Late", {12, 0});
  engine::LogCapture log;
  press({17, 2});
  release({17, 2});
  EXPECT_TRUE(log.contains("K4Button Late: K4Button.OnClick failed")) << log.text();
  EXPECT_TRUE(log.contains("no sound 9")) << log.text();
  // The error stays inside the report: the release is still handled and its time recorded.
  EXPECT_GT(late.lastPointUpTime, 0);
}

// The toggle differs from its click here: the sound id goes to the script on each click, but the
// value changes only while the toggle is interactable.
TEST_F(K4ButtonTest, TheToggleReportsItsSoundIdBeforeItsClickEvenWhenNotInteractable) {
  script(kScriptTable);
  auto& go = kel::test::make_rect(rt, "Toggle", *canvas, kel::test::at({0, 0}, {10, 4})).gameObject();
  go.AddComponent<engine::Image>();
  auto& toggle = go.AddComponent<K4Engine::K4Toggle>();
  // Starts switched off without raising the event, so the first click has a change to report.
  toggle.SetIsOnWithoutNotify(false);
  toggle.SoundID = 4;
  script("seen = nil");
  // Copies the script's call list at the moment the value changes. If the report came after the
  // change, `seen` would be empty and not "click 4".
  toggle.onValueChanged().AddListener(
      [](bool) { kel::test::RunLua(*K4Engine::LuaManager::Env(), "seen = table.concat(calls, ';')"); });
  press(kOn);
  release(kOn);
  EXPECT_TRUE(toggle.isOn());
  EXPECT_EQ(K4Engine::LuaManager::Global().Get<std::string>("seen"), "click 4");  // reported first
  EXPECT_EQ(calls(), Calls{"click 4"});
  toggle.set_interactable(false);
  press(kOn);
  release(kOn);
  EXPECT_TRUE(toggle.isOn());
  EXPECT_EQ(calls(), Calls{"click 4"});
}

// One trigger serves the four cases, so each must end with the pointer off it and its flags
// cleared. The time scale shows which clock counts: 0.8 s held at half speed is 0.4 s of game time
// and stays below the threshold, while 1.6 s gives 0.8 s and passes it.
TEST_F(K4ButtonTest, TheLongPressTriggerFiresOncePerPressOnGameTime) {
  auto& go = kel::test::make_rect(rt, "Item", *canvas, kel::test::at({0, 0}, {10, 4})).gameObject();
  go.AddComponent<engine::Image>();
  auto& trigger = go.AddComponent<Tolvo::LongPressEventTrigger>();
  int longs = 0, exits = 0;
  trigger.onLongPress.AddListener([&] { ++longs; });
  trigger.onExitPress.AddListener([&] { ++exits; });
  struct Case {
    double scale, held;  // time scale, real seconds held
    int longs, exits;
  };
  const Case cases[] = {
      {1, 0.4, 0, 0},    // let go before the threshold: neither event
      {1, 1.2, 1, 1},    // held past it: one long press however long it is held, the exit on leaving
      {0.5, 0.8, 0, 0},  // 0.4 s of game time
      {0.5, 1.6, 1, 1},
  };
  for (const auto& c : cases) {
    longs = exits = 0;
    rt.set_time_scale(c.scale);
    press(kOn, 0.1);
    // The small margin absorbs rounding. Adding 0.1 eight times gives slightly less than 0.8, and
    // without the margin a hold of 0.8 s would get a ninth frame.
    for (double t = 0; t < c.held - 1e-9; t += 0.1) move(kOn, 0.1);
    EXPECT_EQ(longs, c.longs) << c.scale << " " << c.held;
    EXPECT_EQ(exits, 0);
    release(kOn);  // no pointer-up handling: still held for the trigger
    move(kOff);    // leaving ends the press
    // A second frame outside shows that the exit is not raised again.
    move(kOff);
    EXPECT_EQ(longs, c.longs);
    EXPECT_EQ(exits, c.exits);
    EXPECT_FALSE(trigger.isPointerDown);
    EXPECT_FALSE(trigger.longPressTriggered);
  }
}

TEST_F(K4ButtonTest, PrefabsSetEveryFieldOfTheNewComponents) {
  // The prefab names its components by type, so the host's own types have to be registered before
  // it is instantiated.
  kel::setup::register_host_components(engine::component_registry(rt));
  auto data = engine::parse_prefab(R"({
    "name": "Panel",
    "components": [{"type": "engine.RectTransform"}],
    "children": [
      {"name": "Ok", "components": [
        {"type": "engine.RectTransform"}, {"type": "engine.Image"},
        {"type": "K4Engine.K4Button", "interactable": false, "longPressJudgeTime": 0.5, "clickInterval": 0.3,
         "audioID": 3, "normalColor": "#FFFFFF", "disableColor": "#808080", "punch": [0.1, 0.1, 0],
         "duration": 0.2, "vibrato": 8, "elasticity": 0.5, "Images": ["Ok"], "Texts": ["Ok/Label"],
         "helpID": 5}],
       "children": [{"name": "Label", "components": [{"type": "engine.RectTransform"}, {"type": "engine.Text"}]}]},
      {"name": "Sound", "components": [{"type": "engine.RectTransform"}, {"type": "engine.Image"},
        {"type": "K4Engine.K4Toggle", "isOn": false, "SoundID": 11}]},
      {"name": "Hold", "components": [{"type": "engine.RectTransform"}, {"type": "engine.Image"},
        {"type": "Tolvo.LongPressEventTrigger", "durationThreshold": 0.75, "itemId": 42}]}
    ]
  })",
                                   "Panel.prefab");
  ASSERT_NE(data, nullptr);
  engine::PrefabAsset asset("Panel", data);
  engine::GameObject& panel = engine::Instantiate(rt, asset, canvas);
  auto* b = panel.transform().Find("Ok")->GetComponent<K4Button>();
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->interactable);
  EXPECT_EQ(b->longPressJudgeTime, 0.5f);
  EXPECT_EQ(b->clickInterval, 0.3f);
  EXPECT_EQ(b->audioID, 3);
  // The colour is given as "#808080": hexadecimal 80 is 128, and each channel is divided by 255.
  EXPECT_EQ(b->disableColor.r, 128 / 255.0f);
  EXPECT_EQ(b->punch, (engine::Vector3{0.1f, 0.1f, 0}));
  EXPECT_EQ(b->duration, 0.2f);
  EXPECT_EQ(b->vibrato, 8);
  EXPECT_EQ(b->elasticity, 0.5f);
  ASSERT_EQ(b->Images.size(), 1u);
  // Images and Texts are given as paths from the prefab's root and must end up as components of
  // this instance; "Ok" leads back to the button's own object.
  EXPECT_EQ(b->Images[0].get(), b->GetComponent<engine::Image>());
  ASSERT_EQ(b->Texts.size(), 1u);
  EXPECT_EQ(b->Texts[0]->gameObject().name(), "Label");
  EXPECT_EQ(b->helpID, 5);
  auto* t = panel.transform().Find("Sound")->GetComponent<K4Engine::K4Toggle>();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->SoundID, 11);
  EXPECT_FALSE(t->isOn());
  auto* h = panel.transform().Find("Hold")->GetComponent<Tolvo::LongPressEventTrigger>();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->durationThreshold, 0.75f);
  EXPECT_EQ(h->itemId, 42);
}

}  // namespace

namespace {

// The same components driven from Lua: settings written there must reach the C++ objects, and
// listeners added there must be called. kScriptTable is not loaded, so the counts come from the
// event listeners alone.
TEST_F(K4ButtonTest, ScriptsReachTheButtonsSettingsEventsAndState) {
  K4Button& b = button();
  auto& label =
      kel::test::make_rect(rt, "Label", b.transform(), kel::test::fill()).gameObject().AddComponent<engine::Text>();
  auto& go = kel::test::make_rect(rt, "Hold", *canvas, kel::test::at({20, 0}, {10, 4})).gameObject();
  go.AddComponent<engine::Image>();
  auto& trigger = go.AddComponent<Tolvo::LongPressEventTrigger>();
  auto& env = *K4Engine::LuaManager::Env();
  env.Global().Set("button", &b);
  env.Global().Set("label", &label);
  env.Global().Set("trigger", &trigger);
  script(R"lua(
    local K = host.K4Engine
    clicks, longs = 0, 0
    button.audioID = 21
    button.longPressJudgeTime = 0.2
    button.onClick:AddListener(function() clicks = clicks + 1 end)
    assert(button.rectTransfrom == button.transform)
    button.Images = {button.gameObject:GetComponent(host.engine.Image)}
    button.Texts = {label}
    assert(button.Images.Length == 1 and button.Texts[0] == label)
    button.disableColor = host.engine.Color(0.25, 0.25, 0.25, 1)
    button:SetState(K.ButtonState.Disable)
    assert(button.curState == K.ButtonState.Disable)
    assert(button.Images[0].material.shaderName == "UI/ImageGreyShader")
    assert(label.color == button.disableColor)
    trigger.durationThreshold = 0.1
    trigger.itemId = 5
    trigger.onLongPress:AddListener(function() longs = longs + trigger.itemId end)
  )lua");
  EXPECT_EQ(b.audioID, 21);
  // The script has put the button into the Disable state, yet the click must still count, because
  // that state leaves `interactable` alone.
  press(kOn);
  release(kOn);
  press({25, 2});
  // Six frames are 0.2 s, twice the trigger's threshold of 0.1 s. The listener adds itemId, so one
  // long press gives 5 and a second one would give 10.
  for (int i = 0; i < 6; ++i) move({25, 2});
  script("assert(clicks == 1, clicks); assert(longs == 5, longs)");
  // A state outside the enumeration must reach the script as an error that lists the valid values
  // and the one given.
  const std::string error = kel::test::LuaError(env, "button:SetState(3)");
  EXPECT_NE(error.find("the state is K4Engine.ButtonState.Normal (0) or Disable (1), not 3"), std::string::npos)
      << error;
}

}  // namespace
