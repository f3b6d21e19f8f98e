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

// Relies on F1 to F12 being consecutive in KeyCode: n = 5 gives F1 + 4.
KeyCode function_key(int n) { return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1); }

// "ESC [ n ~" keys.
struct TildeKey {
  int n;
  KeyCode key;
};
constexpr TildeKey kTildeKeys[] = {
    {1, KeyCode::Home},     {2, KeyCode::Insert}, {3, KeyCode::Delete}, {4, KeyCode::End},  {5, KeyCode::PageUp},
    {6, KeyCode::PageDown}, {7, KeyCode::Home},   {8, KeyCode::End},    {11, KeyCode::F1},  {12, KeyCode::F2},
    {13, KeyCode::F3},      {14, KeyCode::F4},    {15, KeyCode::F5},    {17, KeyCode::F6},  {18, KeyCode::F7},
    {19, KeyCode::F8},      {20, KeyCode::F9},    {21, KeyCode::F10},   {23, KeyCode::F11}, {24, KeyCode::F12},
};

KeyCode tilde_key(int n) {
  for (const TildeKey& k : kTildeKeys) {
    if (k.n == n) return k.key;
  }
  return KeyCode::None;
}

// The final byte of "ESC [ ... X" or "ESC O X" keys.
struct LetterKey {
  char c;
  KeyCode key;
};
constexpr LetterKey kLetterKeys[] = {
    {'A', KeyCode::UpArrow}, {'B', KeyCode::DownArrow}, {'C', KeyCode::RightArrow}, {'D', KeyCode::LeftArrow},
    {'H', KeyCode::Home},    {'F', KeyCode::End},       {'P', KeyCode::F1},         {'Q', KeyCode::F2},
    {'R', KeyCode::F3},      {'S', KeyCode::F4},
};

KeyCode letter_key(char c) {
  for (const LetterKey& k : kLetterKeys) {
    if (k.c == c) return k.key;
  }
  return KeyCode::None;
}

// Letters and digits use their ASCII code as KeyCode, with capitals folded: 'Q' gives the key 'q'.
// Other characters have no key here, but parse_one still passes on their text.
KeyCode plain_key(char32_t c) {
  if (c >= 'a' && c <= 'z') return static_cast<KeyCode>(c);
  if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(c - 'A' + 'a');
  if (c >= '0' && c <= '9') return static_cast<KeyCode>(c);
  if (c == ' ') return KeyCode::Space;
  return KeyCode::None;
}

// Each parse_* reads one event at the start of `s` and returns the bytes used, 0 when more bytes
// are needed; a sequence it does not know is used up without an event.

// A byte that is not ESC: Return, Tab, Backspace, Ctrl-letter, or one UTF-8 character.
size_t parse_plain(std::string_view s, std::vector<TerminalEvent>& out) {
  const auto b = static_cast<unsigned char>(s[0]);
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

// "ESC O X" (SS3): F1-F4 and keypad arrows.
size_t parse_ss3(std::string_view s, std::vector<TerminalEvent>& out) {
  if (s.size() < 3) return 0;
  if (KeyCode k = letter_key(s[2]); k != KeyCode::None) out.push_back(key(k));
  return 3;
}

// "ESC [ [ A" .. "ESC [ [ E": the Linux console's F1-F5.
size_t parse_linux_function_key(std::string_view s, std::vector<TerminalEvent>& out) {
  if (s.size() < 4) return 0;
  if (s[3] >= 'A' && s[3] <= 'E') out.push_back(key(function_key(s[3] - 'A' + 1)));
  return 4;
}

// The parameters of an SGR mouse report, "<b;x;y"; false for anything else.
bool sgr_numbers(std::string_view params, int (&v)[3]) {
  int n = 0;
  for (size_t i = 1; i < params.size() && n < 3; ++i) {
    const char c = params[i];
    if (c == ';') {
      ++n;
    } else if (c >= '0' && c <= '9') {
      v[n] = v[n] * 10 + (c - '0');
      if (v[n] > 100000) return false;
    } else {
      return false;
    }
  }
  return n == 2;
}

// "ESC [ < b ; x ; y M" (press, motion) or "... m" (release): a button, motion or the wheel.
void sgr_mouse(std::string_view params, char final_byte, std::vector<TerminalEvent>& out) {
  int v[3] = {0, 0, 0};
  if (!sgr_numbers(params, v)) return;
  const int code = v[0];
  TerminalEvent e;
  e.column = v[1] - 1;
  e.row = v[2] - 1;
  if (e.column < 0 || e.row < 0) return;
  if (code & 64) {
    if ((code & 3) < 2) {  // 64 up, 65 down; 66/67 are sideways
      e.kind = TerminalEvent::Kind::Scroll;
      e.scroll = (code & 1) ? -1 : 1;
      out.push_back(e);
    }
    return;
  }
  e.kind = TerminalEvent::Kind::Mouse;
  e.motion = (code & 32) != 0;
  const int button = code & 3;
  // Button 3 means "none held" in motion reports.
  e.button = button == 3 ? -1 : button == 0 ? 0 : button == 1 ? 2 : 1;  // left, middle, right -> 0, 2, 1
  e.pressed = final_byte == 'M' && !e.motion;
  if (final_byte == 'm') e.pressed = false;
  out.push_back(e);
}

// "ESC [ I" and "ESC [ O": focus gained and lost.
void focus_report(std::string_view params, char final_byte, std::vector<TerminalEvent>& out) {
  if (!params.empty()) return;
  TerminalEvent e;
  e.kind = TerminalEvent::Kind::Focus;
  e.pressed = final_byte == 'I';
  out.push_back(e);
}

// "ESC [ n ~" and "ESC [ n ; m ~": editing and function keys.
void tilde_sequence(std::string_view params, std::vector<TerminalEvent>& out) {
  int n = 0;
  for (char c : params) {
    if (c == ';') break;  // modifiers after ';' are ignored
    if (c < '0' || c > '9') return;
    n = n * 10 + (c - '0');
    if (n > 1000) return;
  }
  if (KeyCode k = tilde_key(n); k != KeyCode::None) out.push_back(key(k));
}

// "ESC [": parameters, then a final byte in 0x40..0x7E that says what the sequence is.
size_t parse_csi(std::string_view s, std::vector<TerminalEvent>& out) {
  size_t end = 2;
  while (end < s.size() && !(s[end] >= 0x40 && s[end] <= 0x7E)) {
    if (end - 2 > 32) return end;  // nonsense: drop what was read
    ++end;
  }
  if (end >= s.size()) return 0;
  if (s[2] == '[' && end == 2) return parse_linux_function_key(s, out);
  const char final_byte = s[end];
  const std::string_view params = s.substr(2, end - 2);
  if (!params.empty() && params[0] == '<' && (final_byte == 'M' || final_byte == 'm')) {
    sgr_mouse(params, final_byte, out);
  } else if (final_byte == 'I' || final_byte == 'O') {
    focus_report(params, final_byte, out);
  } else if (final_byte == '~') {
    tilde_sequence(params, out);
  } else if (final_byte == 'Z') {  // back-tab
    out.push_back(key(KeyCode::Tab));
  } else if (KeyCode k = letter_key(final_byte); k != KeyCode::None) {
    out.push_back(key(k));
  }
  return end + 1;
}

}  // namespace

size_t TerminalInputParser::parse_one(std::string_view s, std::vector<TerminalEvent>& out) {
  if (static_cast<unsigned char>(s[0]) != 0x1b) return parse_plain(s, out);
  if (s.size() < 2) return 0;
  if (s[1] == 'O') return parse_ss3(s, out);
  if (s[1] == '[') return parse_csi(s, out);
  // ESC then a character: Alt with that key; seen as Escape then the key.
  out.push_back(key(KeyCode::Escape));
  return 1;
}

void TerminalInputParser::feed(std::string_view bytes, std::vector<TerminalEvent>& out) {
  if (bytes.empty()) return;
  buffer_.append(bytes);
  // New bytes may complete a waiting sequence, so the idle count starts again.
  idle_polls_ = 0;
  size_t at = 0;
  while (at < buffer_.size()) {
    const size_t n = parse_one(std::string_view(buffer_).substr(at), out);
    if (n == 0) break;
    at += n;
  }
  // Erased only after the loop, as parse_one reads through views into this buffer.
  buffer_.erase(0, at);
  // A sequence that never ends is not kept growing.
  if (buffer_.size() > 64) buffer_.clear();
}

void TerminalInputParser::idle(std::vector<TerminalEvent>& out) {
  if (buffer_.empty()) return;
  // The first idle poll only counts, which gives a sequence split between two reads one more poll
  // to arrive.
  if (++idle_polls_ < 2) return;
  // Whatever is still waiting will not be completed: a lone ESC is the Escape key.
  if (buffer_[0] == 0x1b) out.push_back(key(KeyCode::Escape));
  // Leftover bytes after an ESC, or half of a UTF-8 character, are dropped rather than joined to
  // later input.
  buffer_.clear();
  idle_polls_ = 0;
}

}  // namespace kel::frontend
