#include "engine/ui/input_field.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/base/char_width.h"
#include "engine/base/utf.h"
#include "engine/object/frontend.h"
#include "engine/object/game_object.h"
#include "engine/object/runtime.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine {

namespace {

// Rectangle edges round to whole cells this way in the compositor, and so in the caret.
int cell_edge(float v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::floor(std::clamp(v, -1e8f, 1e8f) + 0.5f));
}

int half_rounded_down(int v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

std::string utf8_of(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) append_utf8(out, c);
  return out;
}

// The first row of the label's box (from its top) that a single line takes, as the label aligns it.
int single_line_row(TextAnchor alignment, int rows) {
  switch (alignment) {
    case TextAnchor::UpperLeft:
    case TextAnchor::UpperCenter:
    case TextAnchor::UpperRight: return 0;
    case TextAnchor::MiddleLeft:
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight: return half_rounded_down(rows - 1);
    default: return rows - 1;
  }
}

// The left-aligned form of an alignment: the entry lays its text from the left.
TextAnchor left_aligned(TextAnchor a) {
  switch (a) {
    case TextAnchor::UpperCenter:
    case TextAnchor::UpperRight: return TextAnchor::UpperLeft;
    case TextAnchor::MiddleCenter:
    case TextAnchor::MiddleRight: return TextAnchor::MiddleLeft;
    case TextAnchor::LowerCenter:
    case TextAnchor::LowerRight: return TextAnchor::LowerLeft;
    default: return a;
  }
}

}  // namespace

bool InputField::accepts(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return false;
  const int w = glyph_columns(c);
  return w == 1 || w == 2;
}

std::string InputField::text() const { return utf8_of(text_); }

void InputField::SetTextWithoutNotify(std::string_view utf8) {
  std::u32string next;
  for (size_t i = 0; i < utf8.size();) {
    const char32_t c = next_utf8(utf8, i);
    if (!accepts(c)) continue;
    if (characterLimit > 0 && static_cast<int32_t>(next.size()) >= characterLimit) break;
    next.push_back(c);
  }
  text_ = std::move(next);
  caret_ = std::min(caret_, length());
  shown_valid_ = false;
}

void InputField::set_text(std::string_view utf8) {
  const std::u32string before = text_;
  SetTextWithoutNotify(utf8);
  if (text_ != before) on_value_changed_.Invoke(text());
}

void InputField::set_caretPosition(int32_t position) {
  caret_ = std::clamp(position, 0, length());
  restart_blink();
}

void InputField::ActivateInputField() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  ++activations_;
  if (EventSystem* es = EventSystem::current()) {
    es->SetSelectedGameObject(&gameObject());
    if (es->currentSelectedGameObject() == &gameObject()) return;
  }
  focus();
}

void InputField::DeactivateInputField() {
  EventSystem* es = EventSystem::current();
  if (es && es->currentSelectedGameObject() == &gameObject()) {
    es->SetSelectedGameObject(nullptr);  // its OnDeselect unfocuses
  }
  unfocus();
}

void InputField::OnSelect(PointerEventData&) { focus(); }
void InputField::OnDeselect(PointerEventData&) { unfocus(); }

void InputField::focus() {
  if (focused_ || !IsInteractable()) return;
  focused_ = true;
  SetSelectedLook(true);
  restart_blink();
}

void InputField::unfocus() {
  if (!focused_) return;
  focused_ = false;
  SetSelectedLook(false);
  shown_valid_ = false;
  on_end_edit_.Invoke(text());
}

void InputField::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (e.button != PointerEventData::InputButton::Left || !IsInteractable()) return;
  // The caret goes before the character under the pointer (after the last one right of the text).
  const RectTransform* rect = textComponent ? textComponent->rectTransform() : nullptr;
  if (!rect) return;
  int cell = static_cast<int>(std::floor(e.position.x)) - cell_edge(rect->worldBounds().xMin());
  int32_t at = draw_start_;
  while (at < length() && cell >= cells(text_[static_cast<size_t>(at)])) {
    cell -= cells(text_[static_cast<size_t>(at)]);
    ++at;
  }
  if (cell >= 0) caret_ = at;
  restart_blink();
}

void InputField::OnPointerClick(PointerEventData&) {
  // Without an event system to select it (or when selection went elsewhere), a click still focuses.
  if (!focused_) ActivateInputField();
}

void InputField::OnDisable() {
  // Gives the selection up too: a hidden entry must not keep the keys from the rest of the game.
  DeactivateInputField();
  Selectable::OnDisable();
  if (caret_holder_) caret_holder_->SetActive(false);
}

void InputField::OnDestroy() {
  if (caret_holder_) runtime().Destroy(caret_holder_.get());
}

void InputField::Update() {
  if (!focused_) return;
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  // Copied: a listener may queue input, and the entry may lose the keys on Return.
  const std::vector<KeyStroke> strokes = runtime().input().key_strokes();
  for (const KeyStroke& s : strokes) {
    if (!focused_) break;
    if (apply(s)) changed();
  }
}

bool InputField::apply(const KeyStroke& s) {
  const int32_t before = caret_;
  bool edited = false;
  if (s.key == KeyCode::None) {
    edited = accepts(s.character) && insert(s.character);
  } else {
    switch (s.key) {
      case KeyCode::LeftArrow: caret_ = std::max(0, caret_ - 1); break;
      case KeyCode::RightArrow: caret_ = std::min(length(), caret_ + 1); break;
      case KeyCode::Home: caret_ = 0; break;
      case KeyCode::End: caret_ = length(); break;
      case KeyCode::Backspace:
        if (!readOnly && caret_ > 0) {
          text_.erase(static_cast<size_t>(--caret_), 1);
          edited = true;
        }
        break;
      case KeyCode::Delete:
        if (!readOnly && caret_ < length()) {
          text_.erase(static_cast<size_t>(caret_), 1);
          edited = true;
        }
        break;
      case KeyCode::Return: {
        // A listener that gives the entry the keys again (a chat line) keeps them.
        const uint64_t before_submit = activations_;
        on_submit_.Invoke(text());
        if (activations_ == before_submit) DeactivateInputField();
        break;
      }
      default: break;
    }
  }
  if (edited || caret_ != before) restart_blink();
  return edited;
}

bool InputField::insert(char32_t c) {
  if (readOnly || (characterLimit > 0 && length() >= characterLimit)) return false;
  text_.insert(static_cast<size_t>(caret_), 1, c);
  ++caret_;
  return true;
}

void InputField::changed() {
  shown_valid_ = false;
  on_value_changed_.Invoke(text());
}

void InputField::restart_blink() { blink_start_ = runtime().time().unscaledTime; }

int InputField::cells(char32_t c) const {
  if (inputType == InputType::Password) return 1;
  // Wide glyphs of the basic plane take two cells in a label; any other glyph one.
  return c <= 0xFFFF && glyph_columns(c) == 2 ? 2 : 1;
}

int InputField::label_columns() const {
  const RectTransform* rect = textComponent ? textComponent->rectTransform() : nullptr;
  if (!rect) return 0;
  const Rect b = rect->worldBounds();
  return std::max(0, cell_edge(b.xMax()) - cell_edge(b.xMin()));
}

std::u32string InputField::visible_text(int columns) {
  draw_start_ = std::clamp(draw_start_, 0, caret_);
  // The caret takes a cell of its own after the last character, so it always shows.
  auto width = [&](int32_t from, int32_t to) {
    int w = 0;
    for (int32_t i = from; i < to; ++i) w += cells(text_[static_cast<size_t>(i)]);
    return w;
  };
  while (draw_start_ < caret_ && width(draw_start_, caret_) + 1 > columns) ++draw_start_;
  // When the end of the text leaves room (it was cut or replaced), earlier characters fill it.
  const int end_cell = caret_ == length() ? 1 : 0;
  while (draw_start_ > 0 && width(draw_start_ - 1, length()) + end_cell <= columns) --draw_start_;
  std::u32string shown;
  int used = 0;
  for (int32_t i = draw_start_; i < length(); ++i) {
    const char32_t c = text_[static_cast<size_t>(i)];
    if (used + cells(c) > columns) break;
    used += cells(c);
    shown.push_back(inputType == InputType::Password ? asteriskChar : c);
  }
  return shown;
}

void InputField::LateUpdate() {
  if (textComponent) show();
}

void InputField::show() {
  Text& label = *textComponent;
  label.richText = false;
  label.alignment = left_aligned(label.alignment);
  label.horizontalOverflow = HorizontalWrapMode::Overflow;
  const int columns = label_columns();
  const std::u32string shown = visible_text(columns);
  int caret_cells = 0;
  for (int32_t i = draw_start_; i < caret_; ++i) caret_cells += cells(text_[static_cast<size_t>(i)]);
  const std::string utf8 = utf8_of(shown);
  if (!shown_valid_ || utf8 != shown_) {
    label.set_text(utf8);
    shown_ = utf8;
    shown_valid_ = true;
  }
  if (placeholder) {
    const bool empty = text_.empty();
    if (placeholder->gameObject().activeSelf() != empty) placeholder->gameObject().SetActive(empty);
  }
  bool visible = focused_;
  if (visible && caretBlinkRate > 0) {
    const double period = 1.0 / caretBlinkRate;
    visible = std::fmod(runtime().time().unscaledTime - blink_start_, period) < period / 2;
  }
  place_caret(caret_cells, visible);
}

void InputField::place_caret(int caret_cells, bool visible) {
  RectTransform* label_rect = textComponent->rectTransform();
  if (!label_rect) return;
  if (!caret_holder_) {
    if (!visible) return;
    // A sibling just before the label, so the label's glyph is drawn over the caret cell.
    GameObject& holder = runtime().CreateGameObject("Caret", label_rect->parent(), std::make_unique<RectTransform>());
    holder.transform().SetSiblingIndex(label_rect->GetSiblingIndex());
    GameObject& bar = runtime().CreateGameObject("Bar", &holder.transform(), std::make_unique<RectTransform>());
    auto& bar_rect = static_cast<RectTransform&>(bar.transform());
    bar_rect.anchorMin = bar_rect.anchorMax = bar_rect.pivot = {0, 0};
    auto& image = bar.AddComponent<Image>();
    image.raycastTarget = false;
    caret_holder_ = &holder;
    caret_image_ = &image;
  }
  GameObject& holder = *caret_holder_;
  if (holder.activeSelf() != visible) holder.SetActive(visible);
  if (!visible || !caret_image_) return;
  // The holder lies exactly over the label; the bar is the caret's cell inside it.
  auto* holder_rect = dynamic_cast<RectTransform*>(&holder.transform());
  if (!holder_rect) return;
  holder_rect->anchorMin = label_rect->anchorMin;
  holder_rect->anchorMax = label_rect->anchorMax;
  holder_rect->pivot = label_rect->pivot;
  holder_rect->sizeDelta = label_rect->sizeDelta;
  holder_rect->set_anchoredPosition(label_rect->anchoredPosition());
  holder_rect->localScale = label_rect->localScale;
  const Rect world = label_rect->worldBounds();
  const Rect local = label_rect->rect();
  const float sx = local.width > 0 ? world.width / local.width : 1;
  const float sy = local.height > 0 ? world.height / local.height : 1;
  // Cells as the compositor rounds the label: columns from its left edge, rows from its top.
  const Frontend* frontend = runtime().frontend();
  const float screen_h = frontend ? static_cast<float>(frontend->screen_size().rows * 2) : world.yMax();
  const int row0 = cell_edge((screen_h - world.yMax()) / 2);
  const int rows = cell_edge((screen_h - world.yMin()) / 2) - row0;
  const int row = row0 + std::max(0, single_line_row(textComponent->alignment, rows));
  const float cell_x = static_cast<float>(cell_edge(world.xMin()) + caret_cells);
  const float cell_bottom = screen_h - 2.0f * static_cast<float>(row + 1);
  auto* bar_rect = dynamic_cast<RectTransform*>(&caret_image_->transform());
  if (!bar_rect) return;
  bar_rect->set_anchoredPosition({(cell_x - world.xMin()) / sx, (cell_bottom - world.yMin()) / sy});
  bar_rect->sizeDelta = {1 / sx, 2 / sy};
  if (!(caret_image_->color() == caretColor)) caret_image_->set_color(caretColor);
}

}  // namespace engine
