// The UI as game scripts reach it: rect transforms and their utilities, labels set from arrays of
// code units, images, and the events of buttons, toggles and scroll views taking Lua functions.
#include <gtest/gtest.h>

#include "engine/base/logger.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "script/lua_env.h"
#include "support/script_test_support.h"
#include "support/ui_builder.h"

namespace {

using kel::test::LuaError;
using kel::test::RunLua;

// Builds a small canvas with a button, a toggle and a label, and hands them to Lua as globals.
// Tests act from both sides: scripts change the objects and add listeners, and C++ sends pointer
// input or reads the results.
class UiBindings : public ::testing::Test {
 protected:
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  kel::test::FixedScreen screen{{40, 10}};
  // Declared after the runtime so that it closes first, while the objects behind its globals still
  // exist.
  K4Engine::LuaEnv env;
  engine::Button* button = nullptr;
  engine::Toggle* toggle = nullptr;
  engine::Text* label = nullptr;

  void SetUp() override {
    rt.set_frontend(&screen);
    auto& canvas = kel::test::make_canvas(rt);
    rt.CreateGameObject("EventSystem").AddComponent<engine::EventSystem>();
    // The button covers x 0 to 10 and y 0 to 4, and the toggle x 20 to 30 with the same height.
    // The clicks at (5, 2) and (25, 2) therefore land in their centres.
    auto& b = kel::test::make_rect(rt, "Button", canvas, kel::test::at({0, 0}, {10, 4})).gameObject();
    b.AddComponent<engine::Image>();
    button = &b.AddComponent<engine::Button>();
    auto& t = kel::test::make_rect(rt, "Toggle", canvas, kel::test::at({20, 0}, {10, 4})).gameObject();
    t.AddComponent<engine::Image>();
    toggle = &t.AddComponent<engine::Toggle>();
    // A known starting state, set without raising onValueChanged. Setting isOn to true in a script
    // is then a real change.
    toggle->SetIsOnWithoutNotify(false);
    label = &kel::test::make_rect(rt, "Label", canvas, kel::test::at({0, 10}, {20, 2}))
                 .gameObject()
                 .AddComponent<engine::Text>();
    env.Global().Set("button", button);
    env.Global().Set("toggle", toggle);
    env.Global().Set("label", label);
  }
  // The move is queued before the press so that the press happens at the new position. Press and
  // release are both handled in the single step, so one call makes a whole click.
  void click(engine::Vector2 at) {
    rt.input().queue_pointer_move(at);
    rt.input().queue_button(0, true);
    rt.input().queue_button(0, false);
    rt.step(1.0 / 30);
  }
};

// on_click and clicks are Lua globals because separate chunks use them, and RemoveListener must be
// given the same function that was added.
TEST_F(UiBindings, ButtonClicksReachLuaListeners) {
  RunLua(env, R"lua(
    clicks = 0
    function on_click() clicks = clicks + 1 end
    button.onClick:AddListener(on_click)
    button.onClick:AddListener(on_click)  -- the same function is one listener
    assert(button.onClick.listenerCount == 1)
    button.onClick:Invoke()
    assert(clicks == 1)
  )lua");
  // The count goes from 1 after Invoke to 2 after a real click. A doubled listener would have made
  // it 4.
  click({5, 2});
  // RemoveListener reports whether it removed something: true the first time, false once the
  // function is gone.
  RunLua(env, R"lua(
    assert(clicks == 2, clicks)
    assert(button.onClick:RemoveListener(on_click))
    assert(not button.onClick:RemoveListener(on_click))
  )lua");
  // With no listener left, the click must leave the count at 2.
  click({5, 2});
  RunLua(env, "assert(clicks == 2)");
}

// Assigning isOn notifies listeners, while SetIsOnWithoutNotify changes the state silently, so
// changes still holds one entry after the toggle is switched back off.
TEST_F(UiBindings, TogglesAndScriptErrorsInListeners) {
  engine::LogCapture log;
  RunLua(env, R"lua(
    changes = {}
    toggle.onValueChanged:AddListener(function(on) changes[#changes + 1] = on end)
    toggle.isOn = true
    assert(#changes == 1 and changes[1] == true)
    toggle:SetIsOnWithoutNotify(false)
    assert(#changes == 1 and not toggle.isOn)
    button.onClick:AddListener(function() error("listener failed") end)
  )lua");
  // The script left the toggle off, so this click turns it on and the second recorded value is
  // true. Had it been left on, the value would be false.
  click({25, 2});
  RunLua(env, "assert(#changes == 2 and changes[2] == true)");
  click({5, 2});  // the failing listener is reported, and the frame goes on
  // The Lua error ends in the log at error level instead of leaving step as a C++ exception.
  EXPECT_TRUE(log.contains("listener failed", static_cast<int>(engine::LogLevel::Error))) << log.text();
  rt.step(1.0 / 30);
}

// At position (2, 4) with size (6, 2), the first and third corners are (2, 4) and (8, 6). The
// local point for screen point (3, 5) is (1, 1), measured from the lower left corner, and x = 30
// lies well past the right edge at 8. The last pcall passes rt explicitly as self, and axis 5 must
// be refused.
TEST_F(UiBindings, RectTransformsAndTheirUtilities) {
  RunLua(env, R"lua(
    local V2 = host.engine.Vector2
    local rt = button.transform
    assert(rt.anchoredPosition.x == 0 and rt.sizeDelta.x == 10)
    rt.anchoredPosition = V2(2, 4)
    rt.sizeDelta = V2(6, 2)
    local r = rt.rect
    assert(r.width == 6 and r.height == 2)
    local a, b, c, d = rt:GetWorldCorners()
    assert(a.x == 2 and a.y == 4 and c.x == 8 and c.y == 6)
    local U = host.engine.RectTransformUtility
    local ok, p = U.ScreenPointToLocalPointInRectangle(rt, V2(3, 5), nil)
    assert(ok and p.x == 1 and p.y == 1)
    assert(U.RectangleContainsScreenPoint(rt, V2(3, 5), nil))
    assert(not U.RectangleContainsScreenPoint(rt, V2(30, 5), nil))
    rt:SetSizeWithCurrentAnchors(host.engine.RectTransform.Axis.Vertical, 8)
    assert(rt.rect.height == 8)
    local ok2, err = pcall(rt.SetSizeWithCurrentAnchors, rt, 5, 1)
    assert(not ok2 and err:find("axis"))
  )lua");
}

// The start given to SetCharArray counts from zero, unlike Lua's own indices: start 1 and length 2
// pick the second and third of the four units, giving "ij". A fillAmount of 3 is clamped to 1, and
// an enum property reads back as a plain number. The TMPro name is the same type as the engine's
// Text, so looking up either finds the label.
TEST_F(UiBindings, LabelsImagesAndTheTextRendererName) {
  RunLua(env, R"lua(
    label.text = "hello"
    assert(label.text == "hello" and label.preferredWidth == 5)
    label:SetCharArray({60, 99, 111, 108, 111, 114, 61, 35, 70, 70, 48, 48, 48, 48, 62, 104, 105})
    assert(label.text == "<color=#FF0000>hi")
    label:SetCharArray({104, 105, 106, 107}, 1, 2)
    assert(label.text == "ij")
    assert(label.gameObject:GetComponent(host.TMPro.TextMeshProUGUI) == label)
    assert(host.TMPro.TextMeshProUGUI == host.engine.Text)
    label.alignment = host.engine.TextAnchor.MiddleCenter
    local image = button:GetComponent(host.engine.Image)
    image.type = host.engine.Image.Type.Filled
    image.fillAmount = 3
    assert(image.fillAmount == 1 and image.type == 3)
    image.material = host.engine.Material("UI/ImageGreyShader")
    assert(image.material.shaderName == "UI/ImageGreyShader")
    image.color = host.engine.Color(1, 0, 0)
    assert(image.color.r == 1 and image.color.g == 0)
  )lua");
  // Checked from C++ to show that the value assigned in Lua reached the component itself.
  EXPECT_EQ(label->alignment, engine::TextAnchor::MiddleCenter);
}

TEST_F(UiBindings, AnEventOfADestroyedObjectRaisesAClearError) {
  // The event is fetched while the button is alive and kept in a global, so Lua still holds it
  // after the object is gone.
  RunLua(env, "held = button.onClick");
  // Destruction takes effect at once, without a frame in between. The button pointer must not be
  // used after this line.
  rt.DestroyImmediate(&button->gameObject());
  // The event must notice that its owner is gone and raise an error Lua can catch, rather than
  // reach into the destroyed button.
  const std::string err = LuaError(env, "held:AddListener(function() end)");
  EXPECT_NE(err.find("destroyed"), std::string::npos) << err;
}

}  // namespace
