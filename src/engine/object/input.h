// Input state of the current frame: pointer position and buttons, keys. Frontends (or an input
// script in tests) feed events between frames; the Runtime turns them into this frame's state.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/math.h"

namespace engine {

enum class KeyCode : int32_t {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = 48,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A = 97,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Delete = 127,
  UpArrow = 273,
  DownArrow,
  RightArrow,
  LeftArrow,
  Insert = 277,
  Home,
  End,
  PageUp,
  PageDown,
  F1 = 282,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

// Parses a key name ("F2", "Escape", "a", "Return"); KeyCode::None when unknown.
KeyCode key_from_name(std::string_view name);

// One key press or one typed character, in the order they arrived: what a text entry reads, so
// that "ab", Left, "c" typed within one frame edits as typed. A press has `key` set and no
// character; a typed character has KeyCode::None and the character (a key that types text gives
// both, as two strokes: the press first).
struct KeyStroke {
  KeyCode key = KeyCode::None;
  char32_t character = 0;
  bool operator==(const KeyStroke&) const = default;
};

class Input {
 public:
  static constexpr int kButtons = 3;
  static constexpr int kKeys = 512;

  // Events, queued by the frontend and applied at the next frame start.
  void queue_pointer_move(Vector2 screen_position);
  void queue_button(int button, bool down);
  void queue_key(KeyCode key, bool down);
  void queue_text(char32_t ch);
  // A key held long enough to repeat: one more stroke, without a new down or up.
  void queue_key_repeat(KeyCode key);
  // A wheel or touchpad scroll: y > 0 scrolls up (away from the user), x > 0 to the right.
  void queue_scroll(Vector2 delta);

  // Called by the Runtime at frame start: this frame's down/up flags from the queued events.
  void begin_frame();

  Vector2 mousePosition() const { return pointer_; }
  bool GetMouseButtonDown(int button) const { return valid(button) && down_[button]; }
  bool GetMouseButtonUp(int button) const { return valid(button) && up_[button]; }
  bool GetMouseButton(int button) const { return valid(button) && held_[button]; }
  bool GetKeyDown(KeyCode key) const { return key_index(key) >= 0 && keys_down_[key_index(key)]; }
  bool GetKeyUp(KeyCode key) const { return key_index(key) >= 0 && keys_up_[key_index(key)]; }
  bool GetKey(KeyCode key) const { return key_index(key) >= 0 && keys_held_[key_index(key)]; }
  const std::vector<char32_t>& inputString() const { return text_; }
  // This frame's key presses, repeats and typed characters in arrival order.
  const std::vector<KeyStroke>& key_strokes() const { return strokes_; }
  // This frame's scroll, summed over its events.
  Vector2 mouseScrollDelta() const { return scroll_; }
  // True once any pointer event arrived (before that the position means nothing).
  bool mousePresent() const { return pointer_known_; }

 private:
  struct Event {
    enum Kind { Move, Button, Key, Repeat, Text, Scroll } kind;
    Vector2 position{};
    int code = 0;
    bool down = false;
  };
  static bool valid(int button) { return button >= 0 && button < kButtons; }
  static int key_index(KeyCode key) {
    int k = static_cast<int>(key);
    return k > 0 && k < kKeys ? k : -1;
  }

  std::vector<Event> queued_;
  Vector2 pointer_{};
  std::array<bool, kButtons> down_{}, up_{}, held_{};
  std::array<bool, kKeys> keys_down_{}, keys_up_{}, keys_held_{};
  std::vector<char32_t> text_;
  std::vector<KeyStroke> strokes_;
  Vector2 scroll_{};
  bool pointer_known_ = false;
};

}  // namespace engine
