// The text entry as game scripts reach it: its text, caret, limit and mask, its events taking Lua
// functions, focus given and taken by script, and the event system's selection.
#include <gtest/gtest.h>

#include "engine/base/utf.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "script/lua_env.h"
#include "support/script_test_support.h"
#include "support/ui_builder.h"

namespace {

using kel::test::LuaError;
using kel::test::RunLua;

// A script configures and focuses a text field, simulated typing reaches it through the runtime's
// input queue, and a later chunk checks text, caret and events. The setup builds a small canvas
// with an event system, an entry box and a separate label for the displayed text, then publishes
// the field as a Lua global. type and key queue input and step one frame. Focus has to be given
// first, since the tests type into whatever field is active.
class InputFieldBindings : public ::testing::Test {
 protected:
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  kel::test::FixedScreen screen{{40, 10}};
  K4Engine::LuaEnv env;
  engine::InputField* field = nullptr;

  void SetUp() override {
    rt.set_frontend(&screen);
    auto& canvas = kel::test::make_canvas(rt);
    // Scripts reach this one as EventSystem.current, and the field's focus is tied to its
    // selection.
    rt.CreateGameObject("EventSystem").AddComponent<engine::EventSystem>();
    auto& box = kel::test::make_rect(rt, "Entry", canvas, kel::test::at({0, 0}, {12, 2}));
    box.gameObject().AddComponent<engine::Image>();
    field = &box.gameObject().AddComponent<engine::InputField>();
    auto& label = kel::test::make_rect(rt, "Text", box, kel::test::fill()).gameObject().AddComponent<engine::Text>();
    // The label shows what the user sees, which under a mask differs from the field's own text.
    field->textComponent = &label;
    env.Global().Set("field", field);
  }
  void type(std::string_view text) {
    // next_utf8 moves i past one whole character, so a letter of two bytes is queued once. All the
    // characters arrive in the same step.
    for (size_t i = 0; i < text.size();) rt.input().queue_text(engine::next_utf8(text, i));
    rt.step(1.0 / 30);
  }
  // Press and release are queued together and handled in one step.
  void key(engine::KeyCode k) {
    rt.input().queue_key(k, true);
    rt.input().queue_key(k, false);
    rt.step(1.0 / 30);
  }
};

TEST_F(InputFieldBindings, ScriptsEditListenAndMask) {
  RunLua(env, R"lua(
    seen = {}
    field.onValueChanged:AddListener(function(t) seen[#seen + 1] = "changed " .. t end)
    field.onSubmit:AddListener(function(t) seen[#seen + 1] = "submit " .. t end)
    field.onEndEdit:AddListener(function(t) seen[#seen + 1] = "end " .. t end)
    field.characterLimit = 5
    field.inputType = host.engine.InputField.InputType.Password
    field.asteriskChar = "#"
    assert(not field.isFocused)
    field:ActivateInputField()
    assert(field.isFocused)
    assert(host.engine.EventSystem.current.currentSelectedGameObject == field.gameObject)
  )lua");
  // Eight characters, of which the limit of 5 keeps the first five. Those take six bytes, so the
  // limit counts characters and not bytes.
  type("p\xC3\xA4sswort");
  rt.step(1.0 / 30);
  RunLua(env, R"lua(
    assert(field.text == "p\u{e4}ssw", field.text)
    assert(field.length == 5 and field.caretPosition == 5)
    assert(field.textComponent.text == "#####", field.textComponent.text)
    field.caretPosition = 1
  )lua");
  // The script left the caret at 1, so Delete removes the second character, the one after the
  // caret.
  key(engine::KeyCode::Delete);
  key(engine::KeyCode::Return);
  // Five changes for the accepted characters, none for the three beyond the limit, one for Delete,
  // then submit before end. SetTextWithoutNotify adds no entry, and lowering the limit cuts the
  // text already there.
  RunLua(env, R"lua(
    assert(field.text == "pssw")
    assert(not field.isFocused)
    local want = {"changed p", "changed p\u{e4}", "changed p\u{e4}s", "changed p\u{e4}ss", "changed p\u{e4}ssw",
                  "changed pssw", "submit pssw", "end pssw"}
    assert(#seen == #want, #seen)
    for i = 1, #want do assert(seen[i] == want[i], i .. ": " .. seen[i]) end
    field.text = "abcdefgh"   -- the limit applies to scripts too
    assert(field.text == "abcde")
    field:SetTextWithoutNotify("xy")
    assert(seen[#seen] == "changed abcde")
    field.characterLimit = 1
    assert(field.text == "x")
  )lua");
}

TEST_F(InputFieldBindings, BadSettingsAreClearErrors) {
  EXPECT_NE(LuaError(env, "field.characterLimit = -1").find("characterLimit"), std::string::npos);
  EXPECT_NE(LuaError(env, "field.asteriskChar = 'ab'").find("one printable character"), std::string::npos);
  // Lua receives a newline escape here: a single character, but not a printable one.
  EXPECT_NE(LuaError(env, "field.asteriskChar = '\\n'").find("one printable character"), std::string::npos);
  // The refused assignments leave the default mask in place.
  EXPECT_EQ(field->asteriskChar, U'*');
  // One character of three bytes in UTF-8, so the rule is again about characters.
  RunLua(env, R"(field.asteriskChar = '\u{2022}')");
  EXPECT_EQ(field->asteriskChar, U'\u2022');
}

TEST_F(InputFieldBindings, ScriptsMoveTheSelection) {
  // Focus follows selection in both directions: selecting the field's object focuses it, and
  // selecting nil takes the focus away. No frame has to pass in between.
  RunLua(env, R"lua(
    local es = host.engine.EventSystem.current
    es:SetSelectedGameObject(field.gameObject)
    assert(field.isFocused)
    es:SetSelectedGameObject(nil)
    assert(not field.isFocused and es.currentSelectedGameObject == nil)
    field:ActivateInputField()
    field:DeactivateInputField()
    assert(not field.isFocused)
  )lua");
}

}  // namespace
