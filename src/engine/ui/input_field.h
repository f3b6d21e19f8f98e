// The single-line text entry: a selectable that, while it has the keys (selected by a click or
// by ActivateInputField), edits its text from the frame's key strokes: typed characters go in at
// the caret; Left, Right, Home and End move it; Backspace and Delete remove a character; Return
// submits. It shows the text in its label (a window of it around the caret when the text is
// wider than the label), masked by asterisks in Password mode, with a placeholder while empty and
// a blinking caret cell drawn under the label's glyph.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/base/event.h"
#include "engine/base/math.h"
#include "engine/object/input.h"
#include "engine/ui/selectable.h"

namespace engine {

class Image;
class Text;
class RectTransform;

class InputField : public Selectable, public IPointerClickHandler, public ISelectHandler, public IDeselectHandler {
 public:
  enum class InputType : int32_t { Standard = 0, AutoCorrect = 1, Password = 2 };
  std::string type_name() const override { return "InputField"; }

  // The label that shows the text. The entry drives it: plain text (no rich-text tags, so typed
  // angle brackets stay text), laid from the left, one line.
  Ref<Text> textComponent;
  // Shown while the text is empty (any graphic, usually a dimmed label).
  Ref<Graphic> placeholder;
  // Most characters (code points) the text may hold; 0 for no limit.
  int32_t characterLimit = 0;
  InputType inputType = InputType::Standard;
  // What each character shows as in Password mode.
  char32_t asteriskChar = U'*';
  // Blinks per second; 0 keeps the caret steady.
  float caretBlinkRate = 0.85f;
  Color caretColor{0.78f, 0.78f, 0.78f, 1};
  // Read-only: it still takes the keys and moves its caret, but the text does not change.
  bool readOnly = false;

  // The text as UTF-8.
  std::string text() const;
  // Sets the text (characters that cannot be typed, such as controls and line breaks, are left
  // out; the limit applies) and reports it through onValueChanged when it changed.
  void set_text(std::string_view utf8);
  void SetTextWithoutNotify(std::string_view utf8);
  // The caret, in characters from the start (0 .. length).
  int32_t caretPosition() const { return caret_; }
  void set_caretPosition(int32_t position);
  // Characters in the text.
  int32_t length() const { return static_cast<int32_t>(text_.size()); }
  bool isFocused() const { return focused_; }

  // Takes the keys (selects the entry in the event system when there is one).
  void ActivateInputField();
  // Gives the keys up; onEndEdit reports the text.
  void DeactivateInputField();

  // Each change of the text; Return; the end of an edit (Return, or losing the keys).
  Event<std::string>& onValueChanged() { return on_value_changed_; }
  Event<std::string>& onSubmit() { return on_submit_; }
  Event<std::string>& onEndEdit() { return on_end_edit_; }

  void OnPointerDown(PointerEventData& eventData) override;
  void OnPointerClick(PointerEventData& eventData) override;
  void OnSelect(PointerEventData& eventData) override;
  void OnDeselect(PointerEventData& eventData) override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

  // True for a character the entry takes: printable, one or two cells wide.
  static bool accepts(char32_t c);

 private:
  void focus();
  void unfocus();
  // Applies one key stroke; true when the text changed.
  bool apply(const KeyStroke& stroke);
  bool insert(char32_t c);
  void changed();
  // The cells a character of the text takes on screen (masked ones take one).
  int cells(char32_t c) const;
  // The label's width in cells, as the compositor rounds its rectangle.
  int label_columns() const;
  // Keeps the caret inside the shown window of the text; the characters shown.
  std::u32string visible_text(int columns);
  void show();
  void place_caret(int caret_cells, bool visible);
  void restart_blink();

  std::u32string text_;
  int32_t caret_ = 0;
  int32_t draw_start_ = 0;  // first character shown
  bool focused_ = false;
  uint64_t activations_ = 0;  // ActivateInputField calls so far
  double blink_start_ = 0;
  std::string shown_;  // what the label was last given
  bool shown_valid_ = false;
  Ref<GameObject> caret_holder_;
  Ref<Image> caret_image_;
  Event<std::string> on_value_changed_, on_submit_, on_end_edit_;
};

}  // namespace engine
