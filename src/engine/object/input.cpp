/*
 * Turns key names into codes and queued events into per-frame input state. The queue calls only
 * record; begin_frame replays the events in arrival order, so queries keep their answers until the
 * next frame start. Down and up flags, text, strokes and scroll start empty each frame, while held
 * states and the pointer position carry over.
 */
#include "engine/object/input.h"

#include <cctype>
#include <string>

#include "engine/base/strings.h"

namespace engine {

KeyCode key_from_name(std::string_view name) {
  const std::string n = ascii_lower(name);
  // Letters and digits have their ASCII codes as KeyCode values, so the lowered character casts
  // directly.
  if (n.size() == 1 && n[0] >= 'a' && n[0] <= 'z') return static_cast<KeyCode>(n[0]);
  if (n.size() == 1 && n[0] >= '0' && n[0] <= '9') return static_cast<KeyCode>(n[0]);
  if (n.size() >= 2 && n[0] == 'f' && std::isdigit(static_cast<unsigned char>(n[1]))) {
    int f = std::stoi(n.substr(1));
    // "F2" gives 282 + 2 - 1 = 283; numbers outside 1 to 12 fall through to the table and end as
    // None.
    if (f >= 1 && f <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + f - 1);
  }
  struct Named {
    const char* name;
    KeyCode key;
  };
  static const Named kNames[] = {
      {"escape", KeyCode::Escape},       {"esc", KeyCode::Escape},     {"return", KeyCode::Return},
      {"enter", KeyCode::Return},        {"space", KeyCode::Space},    {"tab", KeyCode::Tab},
      {"backspace", KeyCode::Backspace}, {"delete", KeyCode::Delete},  {"up", KeyCode::UpArrow},
      {"down", KeyCode::DownArrow},      {"left", KeyCode::LeftArrow}, {"right", KeyCode::RightArrow},
      {"home", KeyCode::Home},           {"end", KeyCode::End},        {"pageup", KeyCode::PageUp},
      {"pagedown", KeyCode::PageDown},   {"insert", KeyCode::Insert},
  };
  for (const auto& k : kNames) {
    if (n == k.name) return k.key;
  }
  return KeyCode::None;
}

void Input::queue_pointer_move(Vector2 p) { queued_.push_back({Event::Move, p, 0, false}); }
void Input::queue_button(int button, bool down) { queued_.push_back({Event::Button, {}, button, down}); }
void Input::queue_key(KeyCode key, bool down) { queued_.push_back({Event::Key, {}, static_cast<int>(key), down}); }
void Input::queue_text(char32_t ch) { queued_.push_back({Event::Text, {}, static_cast<int>(ch), true}); }
void Input::queue_key_repeat(KeyCode key) { queued_.push_back({Event::Repeat, {}, static_cast<int>(key), true}); }
void Input::queue_scroll(Vector2 delta) { queued_.push_back({Event::Scroll, delta, 0, false}); }

// A press and release queued between two frames set both the down and the up flag and leave held
// false, so a quick tap is still seen.
void Input::begin_frame() {
  down_.fill(false);
  up_.fill(false);
  keys_down_.fill(false);
  keys_up_.fill(false);
  text_.clear();
  strokes_.clear();
  scroll_ = {};
  for (const auto& e : queued_) {
    switch (e.kind) {
      case Event::Move:
        pointer_ = e.position;
        pointer_known_ = true;
        break;
      case Event::Scroll: scroll_ = scroll_ + e.position; break;
      case Event::Button:
        if (!valid(e.code)) break;
        pointer_known_ = true;
        (e.down ? down_ : up_)[e.code] = true;
        held_[e.code] = e.down;
        break;
      case Event::Key: {
        int k = key_index(static_cast<KeyCode>(e.code));
        // Codes outside 1 to 511 have no slot in the arrays and are dropped.
        if (k < 0) break;
        (e.down ? keys_down_ : keys_up_)[k] = true;
        keys_held_[k] = e.down;
        if (e.down) strokes_.push_back({static_cast<KeyCode>(e.code), 0});
        break;
      }
      case Event::Repeat:
        // Adds a stroke alone; setting keys_down_ would make a held key look newly pressed.
        if (key_index(static_cast<KeyCode>(e.code)) >= 0) strokes_.push_back({static_cast<KeyCode>(e.code), 0});
        break;
      case Event::Text:
        text_.push_back(static_cast<char32_t>(e.code));
        strokes_.push_back({KeyCode::None, static_cast<char32_t>(e.code)});
        break;
    }
  }
  // Without this the same events would be applied again next frame.
  queued_.clear();
}

}  // namespace engine
