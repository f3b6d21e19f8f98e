#include "frontend/terminal_input.h"

#include "engine/base/utf.h"

namespace kel::frontend {

namespace {

using engine::KeyCode;

TerminalEvent key(KeyCode k, char32_t text = 0) {
  TerminalEvent e;
  e.kind = TerminalEvent::Kind::Key;
  e.key = k;
  e.text = text;
  return e;
}

KeyCode function_key(int n) { return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1); }

// "ESC [ n ~" keys.
KeyCode tilde_key(int n) {
  switch (n) {
    case 1: case 7: return KeyCode::Home;
    case 2: return KeyCode::Insert;
    case 3: return KeyCode::Delete;
    case 4: case 8: return KeyCode::End;
    case 5: return KeyCode::PageUp;
    case 6: return KeyCode::PageDown;
    case 11: return function_key(1);
    case 12: return function_key(2);
    case 13: return function_key(3);
    case 14: return function_key(4);
    case 15: return function_key(5);
    case 17: return function_key(6);
    case 18: return function_key(7);
    case 19: return function_key(8);
    case 20: return function_key(9);
    case 21: return function_key(10);
    case 23: return function_key(11);
    case 24: return function_key(12);
    default: return KeyCode::None;
  }
}

// The final byte of "ESC [ ... X" or "ESC O X" keys.
KeyCode letter_key(char c) {
  switch (c) {
    case 'A': return KeyCode::UpArrow;
    case 'B': return KeyCode::DownArrow;
    case 'C': return KeyCode::RightArrow;
    case 'D': return KeyCode::LeftArrow;
    case 'H': return KeyCode::Home;
    case 'F': return KeyCode::End;
    case 'P': return function_key(1);
    case 'Q': return function_key(2);
    case 'R': return function_key(3);
    case 'S': return function_key(4);
    default: return KeyCode::None;
  }
}

KeyCode plain_key(char32_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(c);
  if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(c - 'A' + 'a');
  if (c >= '0' && c <= '9') return static_cast<KeyCode>(c);
  if (c == ' ') return KeyCode::Space;
  return KeyCode::None;
}

}  // namespace

size_t TerminalInputParser::parse_one(std::string_view s, std::vector<TerminalEvent>& out) {
  const auto b = static_cast<unsigned char>(s[0]);
  if (b != 0x1b) {
    if (b == '\r' || b == '\n') {
      out.push_back(key(KeyCode::Return, U'\n'));
      return 1;
    }
    if (b == '\t') {
      out.push_back(key(KeyCode::Tab, U'\t'));
      return 1;
    }
    if (b == 0x7f || b == 0x08) {
      out.push_back(key(KeyCode::Backspace, U'\b'));
      return 1;
    }
    if (b < 0x20) {  // Ctrl-letter: the letter's key, no text
      if (b >= 1 && b <= 26) out.push_back(key(static_cast<KeyCode>('a' + b - 1)));
      return 1;
    }
    // One UTF-8 character; wait for the rest of a split one.
    const int need = b < 0x80 ? 1 : (b & 0xE0) == 0xC0 ? 2 : (b & 0xF0) == 0xE0 ? 3 : (b & 0xF8) == 0xF0 ? 4 : 1;
    if (static_cast<int>(s.size()) < need) return 0;
    size_t i = 0;
    const char32_t c = engine::next_utf8(s.substr(0, static_cast<size_t>(need)), i);
    out.push_back(key(plain_key(c), c));
    return i;
  }
  if (s.size() < 2) return 0;
  const char kind = s[1];
  if (kind == 'O') {  // SS3: F1-F4 and keypad arrows
    if (s.size() < 3) return 0;
    if (KeyCode k = letter_key(s[2]); k != KeyCode::None) out.push_back(key(k));
    return 3;
  }
  if (kind != '[') {  // ESC then a character: Alt with that key; seen as Escape then the key
    out.push_back(key(KeyCode::Escape));
    return 1;
  }
  // CSI: parameters, then a final byte in 0x40..0x7E.
  size_t end = 2;
  while (end < s.size() && !(s[end] >= 0x40 && s[end] <= 0x7E)) {
    if (end - 2 > 32) return end;  // nonsense: drop what was read
    ++end;
  }
  if (end >= s.size()) return 0;
  // "ESC [ [ A" .. "ESC [ [ E": the Linux console's F1-F5.
  if (s[2] == '[' && end == 2) {
    if (s.size() < 4) return 0;
    if (s[3] >= 'A' && s[3] <= 'E') out.push_back(key(function_key(s[3] - 'A' + 1)));
    return 4;
  }
  const char final_byte = s[end];
  std::string_view params = s.substr(2, end - 2);
  const size_t used = end + 1;
  if (!params.empty() && params[0] == '<' && (final_byte == 'M' || final_byte == 'm')) {
    int v[3] = {0, 0, 0}, n = 0;
    for (size_t i = 1; i < params.size() && n < 3; ++i) {
      const char c = params[i];
      if (c == ';') {
        ++n;
      } else if (c >= '0' && c <= '9') {
        v[n] = v[n] * 10 + (c - '0');
        if (v[n] > 100000) return used;
      } else {
        return used;
      }
    }
    if (n != 2) return used;
    const int code = v[0];
    TerminalEvent e;
    e.column = v[1] - 1;
    e.row = v[2] - 1;
    if (e.column < 0 || e.row < 0) return used;
    if (code & 64) {
      if ((code & 3) < 2) {  // 64 up, 65 down; 66/67 are sideways
        e.kind = TerminalEvent::Kind::Scroll;
        e.scroll = (code & 1) ? -1 : 1;
        out.push_back(e);
      }
      return used;
    }
    e.kind = TerminalEvent::Kind::Mouse;
    e.motion = (code & 32) != 0;
    const int button = code & 3;
    // Button 3 means "none held" in motion reports.
    e.button = button == 3 ? -1 : button == 0 ? 0 : button == 1 ? 2 : 1;  // left, middle, right -> 0, 2, 1
    e.pressed = final_byte == 'M' && !e.motion;
    if (final_byte == 'm') e.pressed = false;
    out.push_back(e);
    return used;
  }
  if (final_byte == 'I' || final_byte == 'O') {
    if (params.empty()) {
      TerminalEvent e;
      e.kind = TerminalEvent::Kind::Focus;
      e.pressed = final_byte == 'I';
      out.push_back(e);
    }
    return used;
  }
  if (final_byte == '~') {
    int n = 0;
    for (char c : params) {
      if (c == ';') break;  // modifiers after ';' are ignored
      if (c < '0' || c > '9') return used;
      n = n * 10 + (c - '0');
      if (n > 1000) return used;
    }
    if (KeyCode k = tilde_key(n); k != KeyCode::None) out.push_back(key(k));
    return used;
  }
  if (final_byte == 'Z') {  // back-tab
    out.push_back(key(KeyCode::Tab));
    return used;
  }
  if (KeyCode k = letter_key(final_byte); k != KeyCode::None) out.push_back(key(k));
  return used;
}

void TerminalInputParser::feed(std::string_view bytes, std::vector<TerminalEvent>& out) {
  if (bytes.empty()) return;
  buffer_.append(bytes);
  idle_polls_ = 0;
  size_t at = 0;
  while (at < buffer_.size()) {
    const size_t n = parse_one(std::string_view(buffer_).substr(at), out);
    if (n == 0) break;
    at += n;
  }
  buffer_.erase(0, at);
  // A sequence that never ends is not kept growing.
  if (buffer_.size() > 64) buffer_.clear();
}

void TerminalInputParser::idle(std::vector<TerminalEvent>& out) {
  if (buffer_.empty()) return;
  if (++idle_polls_ < 2) return;
  // Whatever is still waiting will not be completed: a lone ESC is the Escape key.
  if (buffer_[0] == 0x1b) out.push_back(key(KeyCode::Escape));
  buffer_.clear();
  idle_polls_ = 0;
}

}  // namespace kel::frontend
