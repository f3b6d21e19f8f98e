#include "frontend/input_script.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

#include "engine/base/strings.h"
#include "engine/base/utf.h"
#include "engine/object/runtime.h"

namespace kel::frontend {

namespace {

using engine::trim;

// Splits off the next blank-separated word of `s`.
std::string_view word(std::string_view& s) {
  s = trim(s);
  size_t end = 0;
  while (end < s.size() && s[end] != ' ' && s[end] != '\t') ++end;
  std::string_view w = s.substr(0, end);
  s.remove_prefix(end);
  return w;
}

template <class T>
bool number(std::string_view w, T& out) {
  if (w.empty()) return false;
  const char* end = w.data() + w.size();
  auto r = std::from_chars(w.data(), end, out);
  return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

std::optional<InputScript> InputScript::parse(std::string_view text, std::string& error) {
  InputScript script;
  int line_no = 0;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    ++line_no;
    line = trim(line);
    if (line.empty() || line.front() == '#') continue;
    auto fail = [&](const std::string& why) -> std::optional<InputScript> {
      error = std::to_string(line_no) + ": " + why;
      return std::nullopt;
    };
    ScriptedEvent e;
    e.line = line_no;
    std::string_view rest = line;
    if (word(rest) != "frame") return fail("expected \"frame N WHAT ...\"");
    if (!number(word(rest), e.frame) || e.frame < 1) return fail("the frame must be a whole number from 1");
    const std::string_view what = word(rest);
    auto cell = [&]() -> bool {
      return number(word(rest), e.column) && number(word(rest), e.row) && e.column >= 0 && e.row >= 0;
    };
    auto button = [&]() -> bool {
      const std::string_view b = word(rest);
      if (b.empty() || b == "left")
        e.button = 0;
      else if (b == "right")
        e.button = 1;
      else if (b == "middle")
        e.button = 2;
      else
        return false;
      return true;
    };
    using K = ScriptedEvent::Kind;
    if (what == "key" || what == "keydown" || what == "keyup") {
      e.kind = what == "key" ? K::Key : what == "keydown" ? K::KeyDown : K::KeyUp;
      const std::string_view name = word(rest);
      e.key = engine::key_from_name(name);
      if (e.key == engine::KeyCode::None) return fail("unknown key '" + std::string(name) + "'");
    } else if (what == "click" || what == "down" || what == "up") {
      e.kind = what == "click" ? K::Click : what == "down" ? K::Down : K::Up;
      if (!cell()) return fail(std::string(what) + " needs a column and a row (from 0)");
      if (!button()) return fail("the button is left, right or middle");
    } else if (what == "move") {
      e.kind = K::Move;
      if (!cell()) return fail("move needs a column and a row (from 0)");
    } else if (what == "scroll") {
      e.kind = K::Scroll;
      if (!cell()) return fail("scroll needs a column, a row and an amount");
      if (!number(word(rest), e.amount)) return fail("scroll needs an amount (positive scrolls up)");
    } else if (what == "text") {
      e.kind = K::Text;
      const std::string_view t = trim(rest);
      for (size_t i = 0; i < t.size();) e.text.push_back(engine::next_utf8(t, i));
      rest = {};
      if (e.text.empty()) return fail("text needs something to type");
    } else if (what == "quit") {
      e.kind = K::Quit;
    } else {
      return fail("unknown event '" + std::string(what) +
                  "' (key, keydown, keyup, click, move, down, up, scroll, text, quit)");
    }
    if (!trim(rest).empty()) return fail("unexpected '" + std::string(trim(rest)) + "'");
    script.events_.push_back(std::move(e));
  }
  std::stable_sort(script.events_.begin(), script.events_.end(),
                   [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.frame < b.frame; });
  return script;
}

std::optional<InputScript> InputScript::load(const std::string& path, std::string& error) {
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = "cannot read '" + path + "'";
    return std::nullopt;
  }
  const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  auto script = parse(text, error);
  if (!script) error = path + ":" + error;
  return script;
}

void ScriptedFrontend::poll_input(engine::Input& input) {
  inner_.poll_input(input);
  ++frame_;
  const auto& events = script_.events();
  const engine::ScreenSize size = inner_.screen_size();
  using K = ScriptedEvent::Kind;
  for (; next_ < events.size() && events[next_].frame <= frame_; ++next_) {
    const ScriptedEvent& e = events[next_];
    if (e.frame < frame_) continue;
    switch (e.kind) {
      case K::Key:
        input.queue_key(e.key, true);
        input.queue_key(e.key, false);
        break;
      case K::KeyDown: input.queue_key(e.key, true); break;
      case K::KeyUp: input.queue_key(e.key, false); break;
      case K::Click:
        input.queue_pointer_move(cell_centre(size, e.column, e.row));
        input.queue_button(e.button, true);
        input.queue_button(e.button, false);
        break;
      case K::Move: input.queue_pointer_move(cell_centre(size, e.column, e.row)); break;
      case K::Down:
        input.queue_pointer_move(cell_centre(size, e.column, e.row));
        input.queue_button(e.button, true);
        break;
      case K::Up:
        input.queue_pointer_move(cell_centre(size, e.column, e.row));
        input.queue_button(e.button, false);
        break;
      case K::Scroll:
        input.queue_pointer_move(cell_centre(size, e.column, e.row));
        input.queue_scroll({0, e.amount});
        break;
      case K::Text:
        for (char32_t c : e.text) input.queue_text(c);
        break;
      case K::Quit: quit_ = true; break;
    }
  }
}

void ScriptedFrontend::present(engine::Runtime& runtime) {
  inner_.present(runtime);
  if (quit_ || (last_frame_ > 0 && frame_ >= last_frame_)) runtime.Quit();
}

}  // namespace kel::frontend
