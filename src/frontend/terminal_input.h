// Reads what a terminal sends: keys (plain, control, and the escape sequences of xterm, VT and
// the Linux console for function, arrow and editing keys), SGR mouse reports (ESC [ < b ; x ; y
// M/m) and focus reports. Bytes may arrive split anywhere: an unfinished sequence waits for the
// next feed, and a lone ESC counts as the Escape key once a feed ends without more bytes after it
// twice in a row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/object/input.h"

namespace kel::frontend {

struct TerminalEvent {
  enum class Kind { Key, Mouse, Scroll, Focus };
  Kind kind = Kind::Key;
  engine::KeyCode key = engine::KeyCode::None;
  char32_t text = 0;  // the character a key types (0 for none)
  // Mouse: button 0 left, 1 middle, 2 right, -1 none (motion only); cell from 0.
  int button = -1;
  bool pressed = false;  // Mouse: press (true) or release (false); Focus: gained (true)
  bool motion = false;
  int column = 0, row = 0;
  int scroll = 0;  // Scroll: +1 up, -1 down
};

class TerminalInputParser {
 public:
  // Parses `bytes` after whatever was left over; appends the complete events to `out`.
  void feed(std::string_view bytes, std::vector<TerminalEvent>& out);
  // Called when a poll found nothing new: a pending lone ESC becomes the Escape key the second
  // time in a row (a terminal sends a sequence's bytes together).
  void idle(std::vector<TerminalEvent>& out);
  bool pending() const { return !buffer_.empty(); }

 private:
  // Parses one event at the start of `s`: the bytes used, 0 when more bytes are needed.
  size_t parse_one(std::string_view s, std::vector<TerminalEvent>& out);
  std::string buffer_;
  int idle_polls_ = 0;
};

}  // namespace kel::frontend
