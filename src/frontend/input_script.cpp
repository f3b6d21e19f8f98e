/*
 * Reads a text of timed input events, one a line, and plays them into the engine on top of another
 * frontend. parse() builds two lists: events tied to a frame number, sorted by it, and steps that
 * run one after the other in file order. Each poll_input() counts a frame, queues the events due
 * on it and then moves the steps on as far as they go; a wait step watches the log through
 * WaitSink. A quit is only noted while polling and carried out in present(), after the inner
 * frontend has shown the frame.
 */
#include "frontend/input_script.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>

#include "engine/base/logger.h"
#include "engine/base/strings.h"
#include "engine/base/utf.h"
#include "engine/object/runtime.h"

namespace kel::frontend {

namespace {

using engine::trim;

// Splits off the next blank-separated word of `s`.
std::string_view word(std::string_view& s) {
  // An empty result means that no word is left. What remains of `s` may start with blanks, which
  // the next call trims.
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
  // The whole word must be used up: "12x" fails, though `out` is already 12 by then. A leading
  // plus sign and a value too large for T fail too.
  return r.ec == std::errc() && r.ptr == end;
}

}  // namespace

// Stops at the first bad line and returns no script at all. The error starts with the line number,
// and load() puts the path in front of it.
std::optional<InputScript> InputScript::parse(std::string_view text, std::string& error) {
  InputScript script;
  int line_no = 0;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    // The last line may lack a newline. Without this case npos + 1 would wrap to 0 and the same
    // text would be read forever.
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    // Counted before blank and comment lines are skipped, so the numbers match the file.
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
    const std::string_view first = word(rest);
    if (first == "wait") {
      rest = trim(rest);
      // For "ok" 30 the closing quote is at 3, the text is the 2 characters from 1, and the limit
      // is read from what follows. A quote closing at 1 means an empty text, which is refused
      // because WaitSink takes an empty text as nothing to wait for.
      const size_t close = rest.size() > 1 && rest.front() == '"' ? rest.find('"', 1) : std::string_view::npos;
      if (close == std::string_view::npos || close == 1)
        return fail("wait needs a quoted log text: wait \"TEXT\" [FRAMES]");
      e.kind = ScriptedEvent::Kind::Wait;
      e.step = true;
      e.wait_for = std::string(rest.substr(1, close - 1));
      rest.remove_prefix(close + 1);
      // For a wait this field is the limit in frames, 900 unless the line names one.
      e.frame = 900;
      if (const std::string_view limit = word(rest); !limit.empty() && (!number(limit, e.frame) || e.frame < 1))
        return fail("a wait's limit is a whole number of frames from 1");
      if (!trim(rest).empty()) return fail("unexpected '" + std::string(trim(rest)) + "'");
      script.steps_.push_back(std::move(e));
      continue;
    }
    if (first == "after") {
      // For a step this field counts from the end of the step before it, so 0 plays in the same
      // poll.
      e.step = true;
      if (!number(word(rest), e.frame) || e.frame < 0) return fail("after needs a whole number of frames from 0");
    } else if (first != "frame") {
      return fail("expected frame N WHAT, after N WHAT or wait \"TEXT\"");
    } else if (!number(word(rest), e.frame) || e.frame < 1) {
      return fail("the frame must be a whole number from 1");
    }
    const std::string_view what = word(rest);
    auto cell = [&]() -> bool {
      // The && keeps the order, column before row. A line that is too short yields an empty word,
      // which number() refuses.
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
      // Takes the rest of the line with its inner blanks; next_utf8 moves `i` past each character
      // it decodes.
      for (size_t i = 0; i < t.size();) e.text.push_back(engine::next_utf8(t, i));
      // Emptied so that the check for leftover words after the chain passes.
      rest = {};
      if (e.text.empty()) return fail("text needs something to type");
    } else if (what == "quit") {
      e.kind = K::Quit;
    } else {
      return fail("unknown event '" + std::string(what) +
                  "' (key, keydown, keyup, click, move, down, up, scroll, text, quit)");
    }
    // Catches extra words in every kind of event: "frame 5 quit now" fails on 'now'.
    if (!trim(rest).empty()) return fail("unexpected '" + std::string(trim(rest)) + "'");
    (e.step ? script.steps_ : script.events_).push_back(std::move(e));
  }
  // Stable, so that events on one frame keep their file order and a down written before its up
  // stays first. poll_input() relies on the ascending frames; the steps stay unsorted.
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

// Notes whether a log line containing the awaited text was written since the wait began. Log
// lines may come from any thread.
class ScriptedFrontend::WaitSink final : public engine::LogSink {
 public:
  void write(engine::LogLevel, std::string_view line) override {
    std::lock_guard lock(mutex_);
    // Once set, the flag stays until the next await(), so a match between two polls is not lost.
    if (!awaited_.empty() && line.find(awaited_) != std::string_view::npos) seen_ = true;
  }
  // Text and flag change under one lock, so a line logged meanwhile cannot count for the wrong
  // wait.
  void await(std::string text) {
    std::lock_guard lock(mutex_);
    awaited_ = std::move(text);
    seen_ = false;
  }
  bool seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  std::mutex mutex_;
  std::string awaited_;
  bool seen_ = false;
};

ScriptedFrontend::ScriptedFrontend(engine::Frontend& inner, InputScript script)
    : inner_(inner), script_(std::move(script)) {
  // Without steps there is no sink, and run_steps() never reaches the code that uses it.
  if (script_.steps().empty()) return;
  sink_ = std::make_shared<WaitSink>();
  // A leading wait has no step before it to start it, so it starts here, before the sink is added
  // and can receive lines.
  if (script_.steps().front().kind == ScriptedEvent::Kind::Wait) sink_->await(script_.steps().front().wait_for);
  engine::log().add_sink(sink_);
}

ScriptedFrontend::~ScriptedFrontend() {
  if (sink_) engine::log().remove_sink(sink_);
}

// Runs steps until one has to wait, so several can finish in one poll. step_anchor_ is the frame
// on which the last step finished: from frame 10, "after 5" plays on 15 and a wait with a limit of
// 900 gives up on 910.
void ScriptedFrontend::run_steps(engine::Input& input) {
  const auto& steps = script_.steps();
  while (next_step_ < steps.size() && failure_.empty()) {
    const ScriptedEvent& s = steps[next_step_];
    if (s.kind == ScriptedEvent::Kind::Wait) {
      if (!sink_->seen()) {
        if (frame_ - step_anchor_ >= s.frame) {
          failure_ = "line " + std::to_string(s.line) + ": no log line containing \"" + s.wait_for + "\" within " +
                     std::to_string(s.frame) + " frames";
          engine::log().error("kel run --input: " + failure_);
          // The failure text also ends the loop on later polls, so the error is logged once.
          quit_ = true;
        }
        return;
      }
    } else {
      if (frame_ < step_anchor_ + s.frame) return;
      queue(s, input);
    }
    // Moves to the frame the step really finished on: a text seen on frame 40 makes a following
    // "after 5" play on 45.
    step_anchor_ = frame_;
    ++next_step_;
    // A wait begins when the step before it is done: only lines written from now on count.
    if (next_step_ < steps.size() && steps[next_step_].kind == ScriptedEvent::Kind::Wait)
      sink_->await(steps[next_step_].wait_for);
  }
}

void ScriptedFrontend::poll_input(engine::Input& input) {
  // The inner frontend goes first, so its input is queued ahead of the script's for the same
  // frame.
  inner_.poll_input(input);
  ++frame_;
  const auto& events = script_.events();
  // The list is sorted, so the walk stops at the first later frame. next_ only moves forward, so
  // no event is queued twice.
  for (; next_ < events.size() && events[next_].frame <= frame_; ++next_) {
    if (events[next_].frame == frame_) queue(events[next_], input);
  }
  run_steps(input);
}

void ScriptedFrontend::queue(const ScriptedEvent& e, engine::Input& input) {
  // Read for each event, so a cell is placed by the screen size of the moment, even after a
  // resize.
  const engine::ScreenSize size = inner_.screen_size();
  using K = ScriptedEvent::Kind;
  {
    switch (e.kind) {
      case K::Key:
        // Press and release are queued in the same poll; a key held over several frames needs
        // keydown and keyup.
        input.queue_key(e.key, true);
        input.queue_key(e.key, false);
        break;
      case K::KeyDown: input.queue_key(e.key, true); break;
      case K::KeyUp: input.queue_key(e.key, false); break;
      case K::Click:
        // The move comes before the button, so the press lands on the named cell.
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
      case K::Wait: break;
    }
  }
}

void ScriptedFrontend::present(engine::Runtime& runtime) {
  inner_.present(runtime);
  // A last_frame_ of 0 sets no limit. quit_ is not cleared here, so each later present() asks to
  // quit again.
  if (quit_ || (last_frame_ > 0 && frame_ >= last_frame_)) runtime.Quit();
}

}  // namespace kel::frontend
