/*
 * Covers the whole cell buffer with a report of the runtime's latest failure and turns key presses
 * into a choice to continue, reload or quit. The update step notices a new failure by its serial
 * and parses its line once into message, place and traceback, which are kept for later frames.
 * Drawing reads only that stored report and does not check whether the screen is showing, so the
 * result of update decides whether to draw. All text passes through one conversion to single-cell
 * characters, which lets wrapping and placement count characters as columns.
 */
#include "frontend/error_screen.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/base/char_width.h"
#include "engine/base/utf.h"

namespace kel::frontend {

namespace {

constexpr uint32_t kBackground = 0x1b2a4a;
constexpr uint32_t kText = 0xffffff;
constexpr uint32_t kDim = 0xb8c4dc;
constexpr uint32_t kAccent = 0xffd866;

constexpr std::string_view kTracebackHead = "stack traceback:";

// A tab has no fixed cell width, so it becomes two spaces; newlines stay, since wrap splits on
// them.
std::string untabbed(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c == '\t') {
      out += "  ";
    } else if (c != '\r') {
      out += c;
    }
  }
  return out;
}

// One cell per character: a character that does not take exactly one cell shows as '?', so the
// lines stay in their columns.
std::u32string cells_of(std::string_view s) {
  std::u32string out;
  // next_utf8 moves i past the character it decodes, so the loop has no step of its own.
  for (size_t i = 0; i < s.size();) {
    const char32_t c = engine::next_utf8(s, i);
    out += engine::glyph_columns(c) == 1 ? c : U'?';
  }
  return out;
}

bool separates(char c) {
  // The cast matters because isspace is undefined for negative values, which UTF-8 bytes can be
  // where char is signed.
  return std::isspace(static_cast<unsigned char>(c)) || c == '\'' || c == '"' || c == '<' || c == '(';
}

// The first "FILE:LINE:" of `text` whose file looks like one (a path or a file name with a dot).
std::string first_place(std::string_view text) {
  size_t token = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (separates(text[i])) {
      token = i + 1;
      continue;
    }
    // A colon does not start a new token, so a drive prefix stays in the file: in
    // "C:/game/main.lua:12: bad" the first colon has no digits after it, and the second gives
    // "C:/game/main.lua:12".
    if (text[i] != ':' || i == token) continue;
    size_t j = i + 1;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
    const std::string_view file = text.substr(token, i - token);
    if (j > i + 1 && j < text.size() && text[j] == ':' && file.find_first_of("/.") != std::string_view::npos)
      return std::string(text.substr(token, j - token));
  }
  return {};
}

// Splits `text` into lines no wider than `width` cells, at spaces where it can.
std::vector<std::u32string> wrap(std::string_view text, int width) {
  std::vector<std::u32string> out;
  // A width of zero would cut nothing from the line and loop forever.
  if (width < 1) return out;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    std::u32string line = cells_of(text.substr(start, end - start));
    while (static_cast<int>(line.size()) > width) {
      // The search includes the position just past the limit: "hello world" at width 5 cuts at 5,
      // drops the space and leaves "world". A space at 0 would give an empty line, so that case
      // splits at the full width.
      size_t cut = line.rfind(U' ', static_cast<size_t>(width));
      if (cut == std::u32string::npos || cut == 0) cut = static_cast<size_t>(width);
      out.push_back(line.substr(0, cut));
      line.erase(0, cut);
      if (!line.empty() && line.front() == U' ') line.erase(0, 1);
    }
    out.push_back(std::move(line));
    if (end == text.size()) break;
    start = end + 1;
  }
  return out;
}

void put(CellBuffer& out, int x, int y, std::u32string_view text, uint32_t fg) {
  if (y < 0 || y >= out.height()) return;
  for (char32_t c : text) {
    if (x >= out.width()) return;
    // Columns left of the buffer are skipped but still counted, so the visible rest keeps its
    // place.
    if (x >= 0) out.at(x, y) = Cell{c, fg, kBackground};
    ++x;
  }
}

void put(CellBuffer& out, int x, int y, std::string_view text, uint32_t fg) { put(out, x, y, cells_of(text), fg); }

}  // namespace

ErrorReport parse_error_report(const std::string& line) {
  ErrorReport report;
  const size_t at = line.find(kTracebackHead);
  std::string_view message(line);
  if (at != std::string::npos) message = message.substr(0, at);
  while (!message.empty() && std::isspace(static_cast<unsigned char>(message.back()))) message.remove_suffix(1);
  report.message = untabbed(message);
  report.place = first_place(message);
  if (at == std::string::npos) return report;
  std::string_view rest = std::string_view(line).substr(at + kTracebackHead.size());
  while (!rest.empty()) {
    const size_t end = std::min(rest.find('\n'), rest.size());
    std::string_view entry = rest.substr(0, end);
    while (!entry.empty() && (entry.front() == '\t' || entry.front() == ' ')) entry.remove_prefix(1);
    if (!entry.empty()) report.traceback.push_back(untabbed(entry));
    // The last entry may lack a newline, and removing more than the view holds is undefined.
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return report;
}

bool ErrorScreen::update(const engine::Runtime& runtime) {
  const engine::Runtime::LatestFailure* failure = runtime.latest_failure();
  if (!failure) return showing_;
  // A dismissed failure stays hidden until the serial changes; the same serial only refreshes the
  // count, and only while showing.
  if (failure->serial != shown_serial_) {
    shown_serial_ = failure->serial;
    report_ = parse_error_report(failure->line);
    showing_ = true;
  }
  if (showing_) times_ = failure->times;
  return showing_;
}

ErrorScreen::Action ErrorScreen::key(const TerminalEvent& event) {
  if (!showing_ || event.kind != TerminalEvent::Kind::Key) return Action::None;
  const char32_t c = event.text;
  Action action = Action::None;
  if (c == U'c' || c == U'C' || event.key == engine::KeyCode::Return) {
    action = Action::Continue;
  } else if (c == U'r' || c == U'R') {
    action = Action::Reload;
  } else if (c == U'q' || c == U'Q' || event.key == engine::KeyCode::Escape) {
    action = Action::Quit;
  }
  // Quit leaves the screen up.
  if (action == Action::Continue || action == Action::Reload) showing_ = false;
  return action;
}

void ErrorScreen::draw(CellBuffer& out) const {
  for (Cell& cell : out.cells()) cell = Cell{U' ', kText, kBackground};
  const int w = out.width(), h = out.height();
  const int text_width = std::max(1, w - 4);
  int y = 1;
  std::string title = "Error";
  if (times_ > 1) title += "  (happened " + std::to_string(times_) + " times)";
  put(out, 2, y, title, kAccent);
  y += 2;
  const int footer = h - 1;
  for (const auto& line : wrap(report_.message, text_width)) {
    // Keeps the row above the footer blank: with 24 rows the footer is row 23 and text ends at row
    // 21.
    if (y >= footer - 1) break;
    put(out, 2, y++, line, kText);
  }
  if (!report_.place.empty() && y < footer - 2) {
    ++y;
    put(out, 2, y, "at ", kDim);
    put(out, 5, y++, report_.place, kAccent);
  }
  // Needs room for a blank row, the heading and at least one entry.
  if (!report_.traceback.empty() && y < footer - 3) {
    ++y;
    put(out, 2, y++, "Traceback", kDim);
    for (const std::string& entry : report_.traceback) {
      for (const auto& line : wrap(entry, text_width - 2)) {
        if (y >= footer - 1) break;
        put(out, 4, y++, line, kDim);
      }
    }
  }
  put(out, 2, footer, "C continue   R reload the game   Q quit", kAccent);
}

}  // namespace kel::frontend
