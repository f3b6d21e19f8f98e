// The single-line text entry: focus by a click (and losing it by a click elsewhere), editing from
// the frame's key strokes in the order they came, UTF-8, the character limit, Return, the
// masked mode, the window of a long text around the caret, the caret's cell, and typed markup
// staying text.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "engine/base/utf.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "support/ui_builder.h"

namespace {

using engine::KeyCode;
using engine::Vector2;

// A stroke of a case: a key, or text typed (each UTF-8 character one stroke).
using Stroke = std::variant<KeyCode, std::string>;

// Builds one entry ten columns wide, with a hint and a label as its children, and drives it only
// through queued input and frame steps. The three listeners share one log, so a test can check the
// order between change, submit and end reports.
class UiInputField : public ::testing::Test {
 protected:
  std::vector<std::string> events;  // outlives the runtime: its shutdown still ends the edit
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  kel::test::FixedScreen screen{{40, 10}};  // 40 x 20 units
  engine::RectTransform* canvas = nullptr;
  engine::InputField* field = nullptr;
  engine::Text* label = nullptr;
  engine::Text* hint = nullptr;

  void SetUp() override {
    rt.set_frontend(&screen);
    canvas = &kel::test::make_canvas(rt);
    rt.CreateGameObject("EventSystem").AddComponent<engine::EventSystem>();
    // Columns 2 .. 11 of row 5 (units y 8 .. 10).
    auto& box = kel::test::make_rect(rt, "Entry", *canvas, kel::test::at({2, 8}, {10, 2}));
    box.gameObject().AddComponent<engine::Image>();
    field = &box.gameObject().AddComponent<engine::InputField>();
    hint = &kel::test::make_rect(rt, "Hint", box, kel::test::fill()).gameObject().AddComponent<engine::Text>();
    hint->set_text("user name");
    hint->raycastTarget = false;
    label = &kel::test::make_rect(rt, "Text", box, kel::test::fill()).gameObject().AddComponent<engine::Text>();
    label->raycastTarget = false;
    field->textComponent = label;
    field->placeholder = hint;
    // A rate of 0 keeps the caret from blinking, so its visibility does not depend on the clock
    // until a test sets a rate.
    field->caretBlinkRate = 0;
    field->onValueChanged().AddListener([this](const std::string& t) { events.push_back("changed:" + t); });
    field->onSubmit().AddListener([this](const std::string& t) { events.push_back("submit:" + t); });
    field->onEndEdit().AddListener([this](const std::string& t) { events.push_back("end:" + t); });
  }
  void frame() { rt.step(1.0 / 30); }
  void click(Vector2 p) {
    rt.input().queue_pointer_move(p);
    rt.input().queue_button(0, true);
    rt.input().queue_button(0, false);
    frame();
  }
  // The column counts from the canvas's left edge, not from the text: column 4 is the entry's
  // third cell. The half aims at the cell's middle, and y = 9 is the middle of the row.
  void click_cell(int column) { click({static_cast<float>(column) + 0.5f, 9}); }
  // All strokes in one frame, as a terminal delivers what arrived between two frames.
  void type(const std::vector<Stroke>& strokes) {
    for (const Stroke& s : strokes) {
      if (const auto* key = std::get_if<KeyCode>(&s)) {
        // Press and release are queued together, so no key is still held in the next call.
        rt.input().queue_key(*key, true);
        rt.input().queue_key(*key, false);
      } else {
        const std::string& text = std::get<std::string>(s);
        // next_utf8 moves i past the character it reads, which is why the loop has no step of its
        // own.
        for (size_t i = 0; i < text.size();) rt.input().queue_text(engine::next_utf8(text, i));
      }
    }
    frame();
  }
  engine::GameObject* caret() const {
    // The field makes this object itself, and only once it has had the keys, so callers must
    // expect null before that.
    engine::Transform* t = canvas->Find("Entry/Caret");
    return t ? &t->gameObject() : nullptr;
  }
};

// The caret is counted in characters, not bytes, and a limit of 0 means no limit.
struct EditCase {
  const char* what;
  std::vector<Stroke> strokes;
  std::string text;
  int caret;
  int limit = 0;
};
// The UTF-8 case is 13 bytes but 8 characters, so its caret ends at 8. The control case splits its
// literal because \x01 followed by c would be read as one longer hex escape. In the last limit
// case "abcd" is cut to "abc", Backspace leaves "ab", x fits and y is refused.
const EditCase kEdits[] = {
    {"typing", {std::string("abc")}, "abc", 3},
    {"left twice then a letter",
     {std::string("abc"), KeyCode::LeftArrow, KeyCode::LeftArrow, std::string("X")},
     "aXbc",
     2},
    {"home then a letter", {std::string("abc"), KeyCode::Home, std::string("X")}, "Xabc", 1},
    {"end after home", {std::string("abc"), KeyCode::Home, KeyCode::End, std::string("!")}, "abc!", 4},
    {"right stops at the end", {std::string("ab"), KeyCode::RightArrow, std::string("c")}, "abc", 3},
    {"left stops at the start", {std::string("ab"), KeyCode::Home, KeyCode::LeftArrow, std::string("c")}, "cab", 1},
    {"backspace", {std::string("abc"), KeyCode::Backspace, KeyCode::Backspace}, "a", 1},
    {"backspace mid-text", {std::string("abc"), KeyCode::LeftArrow, KeyCode::Backspace}, "ac", 1},
    {"backspace at the start", {std::string("abc"), KeyCode::Home, KeyCode::Backspace}, "abc", 0},
    {"delete", {std::string("abc"), KeyCode::Home, KeyCode::Delete}, "bc", 0},
    {"delete at the end", {std::string("abc"), KeyCode::Delete}, "abc", 3},
    {"UTF-8", {std::string("h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C")}, "h\xC3\xA9llo \xE4\xB8\x96\xE7\x95\x8C", 8},
    {"backspace takes a whole character",
     {std::string("\xE4\xB8\x96\xE7\x95\x8C"), KeyCode::Backspace},
     "\xE4\xB8\x96",
     1},
    {"controls typed as text are left out",
     {std::string("a\tb\x01"
                  "c\n\b\x7F")},
     "abc",
     3},
    {"the limit", {std::string("abcdef")}, "abc", 3, 3},
    {"the limit after a deletion", {std::string("abcd"), KeyCode::Backspace, std::string("xy")}, "abx", 3, 3},
    {"letter keys without text do nothing", {KeyCode::A, KeyCode::Space, KeyCode::F2}, "", 0},
};

TEST_F(UiInputField, EditsFromTheStrokesInTheOrderTheyCame) {
  click_cell(4);
  ASSERT_TRUE(field->isFocused());
  for (const auto& c : kEdits) {
    SCOPED_TRACE(c.what);
    // The field keeps the focus through the whole loop, so each case has to reset what the last
    // one left: its limit and its text, and with the text the caret.
    field->characterLimit = c.limit;
    field->SetTextWithoutNotify("");
    type(c.strokes);
    EXPECT_EQ(field->text(), c.text);
    EXPECT_EQ(field->caretPosition(), c.caret);
    EXPECT_TRUE(field->isFocused());
  }
}

TEST_F(UiInputField, AClickGivesItTheKeysAndAClickElsewhereTakesThemAway) {
  type({std::string("ignored")});
  EXPECT_EQ(field->text(), "");
  EXPECT_FALSE(field->isFocused());
  click_cell(4);
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(engine::EventSystem::current()->currentSelectedGameObject(), &field->gameObject());
  type({std::string("ok")});
  click({30, 3});  // nothing there
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(engine::EventSystem::current()->currentSelectedGameObject(), nullptr);
  type({std::string("more")});
  EXPECT_EQ(field->text(), "ok");
  // Each typed character is reported by itself, even when several arrive in one frame. Losing the
  // focus reports the end but no submit.
  EXPECT_EQ(events, (std::vector<std::string>{"changed:o", "changed:ok", "end:ok"}));
  // A click puts the caret before the character under it.
  click_cell(3);
  // The text starts in column 2, so column 3 holds the k of "ok" and the caret goes before index
  // 1.
  EXPECT_EQ(field->caretPosition(), 1);
  click_cell(10);  // right of the text: after its end
  EXPECT_EQ(field->caretPosition(), 2);
}

TEST_F(UiInputField, ReturnSubmitsAndEndsTheEdit) {
  click_cell(4);
  // The x arrives in the same frame as Return but after it, when the edit has already ended, so it
  // is dropped.
  type({std::string("hi"), KeyCode::Return, std::string("x")});
  EXPECT_EQ(field->text(), "hi");
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(events, (std::vector<std::string>{"changed:h", "changed:hi", "submit:hi", "end:hi"}));
  // Scripts may give it the keys again.
  field->ActivateInputField();
  // The focus is there at once, with no frame in between.
  EXPECT_TRUE(field->isFocused());
}

TEST_F(UiInputField, AHiddenEntryGivesTheKeysBack) {
  click_cell(4);
  type({std::string("ab")});
  field->gameObject().SetActive(false);  // its panel closed while it had the keys
  // No frame runs after SetActive: the focus, the selection and the end report are all settled
  // inside that call.
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(engine::EventSystem::current()->currentSelectedGameObject(), nullptr);
  EXPECT_EQ(events.back(), "end:ab");
}

TEST_F(UiInputField, ASubmitListenerMayKeepTheKeys) {
  // The listener runs while the frame's strokes are still being worked through. Taking the keys
  // back there lets the "!" queued behind Return reach the field, where it would otherwise be
  // lost.
  field->onSubmit().AddListener([this](const std::string&) { field->ActivateInputField(); });
  click_cell(4);
  type({std::string("hi"), KeyCode::Return, std::string("!")});
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(field->text(), "hi!");
}

TEST_F(UiInputField, AMaskedEntryShowsOnlyAsterisks) {
  field->inputType = engine::InputField::InputType::Password;
  click_cell(4);
  type({std::string("s3cr\xC3\xA9t")});
  EXPECT_EQ(field->text(), "s3cr\xC3\xA9t");
  // One asterisk stands for each character, not each byte: the text has six characters in seven
  // bytes.
  EXPECT_EQ(label->text(), "******");
  field->asteriskChar = U'\u2022';
  field->SetTextWithoutNotify("pw");
  frame();
  EXPECT_EQ(label->text(), "\xE2\x80\xA2\xE2\x80\xA2");
}

TEST_F(UiInputField, ALongTextShowsTheWindowAroundTheCaret) {
  click_cell(4);
  type({std::string("abcdefghijklmno")});  // 15 characters in 10 columns
  // The caret stands after the fifteenth character and needs a cell too, which leaves nine of the
  // ten columns for text: g to o.
  EXPECT_EQ(label->text(), "ghijklmno");   // the caret takes the tenth cell
  type({KeyCode::Home});
  // At the start the caret sits on the a and needs no extra cell, so all ten columns show text.
  EXPECT_EQ(label->text(), "abcdefghij");
  type({KeyCode::End, KeyCode::Backspace});
  EXPECT_EQ(label->text(), "fghijklmn");
  // Wide characters take two cells each.
  field->SetTextWithoutNotify("");
  type({std::string("\xE4\xB8\x80\xE4\xB8\x81\xE4\xB8\x82\xE4\xB8\x83\xE4\xB8\x84\xE4\xB8\x85")});
  // Six wide characters need twelve cells. With one cell kept for the caret, nine remain, and only
  // four whole characters fit in them.
  EXPECT_EQ(label->text(), "\xE4\xB8\x82\xE4\xB8\x83\xE4\xB8\x84\xE4\xB8\x85");
}

TEST_F(UiInputField, TheCaretTakesTheCellAtTheCaretUnderTheLabel) {
  frame();
  EXPECT_EQ(caret(), nullptr);  // nothing drawn before it has the keys
  click_cell(4);
  // The left arrow moves the caret from 3 to 2, onto the c, so it has a glyph beneath which to
  // appear.
  type({std::string("abc"), KeyCode::LeftArrow});
  engine::GameObject* c = caret();
  ASSERT_NE(c, nullptr);
  EXPECT_TRUE(c->activeSelf());
  // Drawn before the label, so the label's glyph shows over it.
  EXPECT_LT(c->transform().GetSiblingIndex(), label->transform().GetSiblingIndex());
  auto* bar = c->GetComponentInChildren<engine::Image>();
  ASSERT_NE(bar, nullptr);
  const engine::Rect r = bar->rectTransform()->worldBounds();
  EXPECT_FLOAT_EQ(r.xMin(), 4);  // column 2 + two characters
  EXPECT_FLOAT_EQ(r.width, 1);
  EXPECT_FLOAT_EQ(r.yMin(), 8);
  EXPECT_FLOAT_EQ(r.height, 2);
  // The bar must not be a target, or a click on the caret would hit it instead of the entry.
  EXPECT_FALSE(bar->raycastTarget);
  // It blinks on real time, and each key shows it again at once.
  field->caretBlinkRate = 1;
  clock.advance(0.6);
  frame();
  EXPECT_FALSE(c->activeSelf());
  type({KeyCode::RightArrow});
  EXPECT_TRUE(c->activeSelf());
  field->DeactivateInputField();
  frame();
  // Losing the keys only deactivates the caret object, so the pointer taken earlier still holds.
  EXPECT_FALSE(c->activeSelf());
}

TEST_F(UiInputField, TypedMarkupStaysText) {
  label->richText = true;
  click_cell(4);
  type({std::string("<b>x")});
  EXPECT_FALSE(label->richText);
  const engine::TextLayout& layout = label->Layout(10, 1);
  // Read as markup, the tag would leave only the x; as plain text it gives three glyphs more. The
  // field turns richText off on its label, although the test had switched it on.
  EXPECT_EQ(layout.glyphs().size(), 4u);
  EXPECT_EQ(layout.glyphs()[0].glyph, U'<');
}

TEST_F(UiInputField, ThePlaceholderShowsWhileTheTextIsEmpty) {
  frame();
  EXPECT_TRUE(hint->gameObject().activeSelf());
  field->set_text("a");
  frame();
  // The field switches the hint's whole object off and on, and this does not depend on focus: the
  // entry is never clicked here.
  EXPECT_FALSE(hint->gameObject().activeSelf());
  field->set_text("");
  frame();
  EXPECT_TRUE(hint->gameObject().activeSelf());
}

TEST_F(UiInputField, TextSetByCodeKeepsToTheRulesOfTyping) {
  field->characterLimit = 4;
  // The newline and the escape character are dropped before the limit counts. Cutting to four
  // first would keep only "abc". The literal is split so that "ef" is not read as part of the hex
  // escape.
  field->set_text(
      "ab\ncd\x1b"
      "ef");
  EXPECT_EQ(field->text(), "abcd");
  // Text set by code is one change with one report, unlike typing, which reports each character.
  EXPECT_EQ(events, (std::vector<std::string>{"changed:abcd"}));
  field->set_text("abcd");  // unchanged: no report
  EXPECT_EQ(events.size(), 1u);
  field->set_caretPosition(99);
  // A position past the end is clamped to the text's length.
  EXPECT_EQ(field->caretPosition(), 4);
}

TEST_F(UiInputField, ReadOnlyAndDisabledEntriesKeepTheirText) {
  field->SetTextWithoutNotify("fixed");
  field->readOnly = true;
  click_cell(4);
  type({std::string("x"), KeyCode::Backspace, KeyCode::Home, KeyCode::Delete});
  EXPECT_EQ(field->text(), "fixed");
  // The caret stands at 0, where Home puts it; neither Backspace nor Delete has removed anything.
  EXPECT_EQ(field->caretPosition(), 0);
  field->readOnly = false;
  // Disabling the entry also costs it the focus, and the click below cannot bring it back.
  field->set_interactable(false);
  type({std::string("x")});
  EXPECT_EQ(field->text(), "fixed");
  EXPECT_FALSE(field->isFocused());
  click_cell(4);
  EXPECT_FALSE(field->isFocused());
}

// Works on a bare Input without a runtime: events are queued first, and begin_frame turns them
// into that frame's strokes.
TEST(InputStrokes, KeysAndTextKeepTheirOrderWithinAFrame) {
  engine::Input input;
  input.queue_text(U'a');
  input.queue_key(KeyCode::LeftArrow, true);
  input.queue_key(KeyCode::LeftArrow, false);
  input.queue_key_repeat(KeyCode::LeftArrow);
  input.queue_text(U'b');
  input.begin_frame();
  using S = engine::KeyStroke;
  // Five queued events give four strokes: the press and the repeat each count as one, the release
  // as none.
  EXPECT_EQ(
      input.key_strokes(),
      (std::vector<S>{{KeyCode::None, U'a'}, {KeyCode::LeftArrow, 0}, {KeyCode::LeftArrow, 0}, {KeyCode::None, U'b'}}));
  // A repeat is no new press.
  EXPECT_TRUE(input.GetKeyDown(KeyCode::LeftArrow));
  input.queue_key_repeat(KeyCode::LeftArrow);
  input.begin_frame();
  EXPECT_FALSE(input.GetKeyDown(KeyCode::LeftArrow));
  EXPECT_EQ(input.key_strokes().size(), 1u);
  input.begin_frame();
  // Strokes last one frame; a begin_frame with nothing queued leaves the list empty.
  EXPECT_TRUE(input.key_strokes().empty());
}

}  // namespace
