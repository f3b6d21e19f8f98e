#include "frontend/terminal_encoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "engine/base/char_width.h"
#include "engine/base/utf.h"
#include "frontend/ansi_text.h"

namespace kel::frontend {

namespace {

constexpr uint32_t kUnknown = 0xFFFFFFFF;
// The foreground of a space: none is needed, so a space takes any.
constexpr uint32_t kAnyForeground = 0xFFFFFFFE;

// Whether x holds a two-column glyph with its tail after it (the cheap test first).
bool is_pair_head(const CellBuffer& b, int x, int y) {
  return x + 1 < b.width() && b.at(x + 1, y).glyph == kWideTail && engine::glyph_columns(b.at(x, y).glyph) == 2;
}

// One write: a cell's glyph (a two-column one with its tail) in its colours.
struct Write {
  int32_t x, y;
  char32_t glyph;
  uint32_t fg;  // kAnyForeground for a space
  uint32_t bg;
  bool pair;
};

size_t utf8_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }

size_t digits(unsigned v) {
  size_t n = 1;
  while (v >= 10) {
    v /= 10;
    ++n;
  }
  return n;
}

// Writes the cells in the order given, with the shortest cursor move before each, and an SGR only
// when a colour the cell needs differs from the one in force.
class Writer {
 public:
  Writer(const CellBuffer& next, std::string& out) : next_(next), out_(out) {}

  void put(const Write& w) {
    const bool need_fg = w.fg != kAnyForeground && w.fg != fg_;
    const bool need_bg = w.bg != bg_;
    // The common write: the cursor already there, the colours in force, an ASCII glyph.
    if (w.x == cx_ && w.y == cy_ && !need_fg && !need_bg && w.glyph < 0x80) {
      out_.push_back(static_cast<char>(w.glyph));
      advance(w.x + 1, w.y);
      return;
    }
    move_to(w.x, w.y);
    if (need_fg || need_bg) {
      // Built on the stack and appended once: this runs for most cells of a busy frame.
      char buf[48];
      size_t n = 0;
      auto put_text = [&](const char* t) {
        while (*t) buf[n++] = *t++;
      };
      auto put_byte = [&](unsigned v) {
        if (v >= 100) buf[n++] = static_cast<char>('0' + v / 100);
        if (v >= 10) buf[n++] = static_cast<char>('0' + v / 10 % 10);
        buf[n++] = static_cast<char>('0' + v % 10);
      };
      auto put_rgb = [&](uint32_t c) {
        put_byte(c >> 16 & 0xFF);
        buf[n++] = ';';
        put_byte(c >> 8 & 0xFF);
        buf[n++] = ';';
        put_byte(c & 0xFF);
      };
      put_text("\x1b[");
      if (need_fg) {
        put_text("38;2;");
        put_rgb(w.fg);
        fg_ = w.fg;
        if (need_bg) buf[n++] = ';';
      }
      if (need_bg) {
        put_text("48;2;");
        put_rgb(w.bg);
        bg_ = w.bg;
      }
      buf[n++] = 'm';
      out_.append(buf, n);
      ++colour_changes_;
    }
    engine::append_utf8(out_, w.glyph);
    advance(w.x + (w.pair ? 2 : 1), w.y);
  }
  // The SGRs written so far.
  size_t colour_changes() const { return colour_changes_; }

 private:
  // Only one-column glyphs and whole pairs are written, so the cursor lands where the next cell
  // is; past the last column it stays on the last one (no autowrap), which is not counted on:
  // only its row is, so a move to a column makes the column known again.
  void advance(int x, int y) {
    cx_ = x < next_.width() ? x : kColumnUnknown;
    cy_ = y;
  }

  // Only escape sequences move the cursor: a CR or LF would cost the kernel's terminal output
  // processing more than the bytes they save (measured on a pty by bench/terminal_pty.cpp).
  void move_to(int x, int y) {
    if (x == cx_ && y == cy_) return;
    // The candidates, as (length, kind); the shortest is written.
    enum Kind { Absolute, Fill, Forward, Back, Column, Down, Up };
    size_t best = 3 + digits(static_cast<unsigned>(y + 1)) + (x > 0 ? 1 + digits(static_cast<unsigned>(x + 1)) : 0);
    Kind kind = Absolute;
    auto consider = [&](size_t length, Kind k) {
      if (length < best) {
        best = length;
        kind = k;
      }
    };
    // CSI n letter: no number for 1.
    auto relative = [](int n) { return n <= 0 ? 0 : n == 1 ? 3 : 3 + digits(static_cast<unsigned>(n)); };
    const size_t column = 3 + (x > 0 ? digits(static_cast<unsigned>(x + 1)) : 0);  // CSI x G
    auto across = [&](int from) -> size_t {  // the horizontal part after a vertical move
      if (x == from) return 0;
      return std::min(x > from ? relative(x - from) : relative(from - x), column);
    };
    if (cy_ >= 0 && cx_ == kColumnUnknown) {
      if (y == cy_) consider(column, Column);
    } else if (cy_ >= 0) {
      if (y == cy_ && x > cx_) {
        consider(relative(x - cx_), Forward);
        consider(fill_length(x), Fill);
      } else if (y == cy_) {
        consider(relative(cx_ - x), Back);
        consider(column, Column);
      } else {
        consider(relative(y > cy_ ? y - cy_ : cy_ - y) + across(cx_), y > cy_ ? Down : Up);
      }
    }
    switch (kind) {
      case Absolute:
        out_ += "\x1b[";
        append_number(out_, static_cast<unsigned>(y + 1));
        if (x > 0) {
          out_.push_back(';');
          append_number(out_, static_cast<unsigned>(x + 1));
        }
        out_.push_back('H');
        break;
      case Fill:
        for (int i = cx_; i < x; ++i) engine::append_utf8(out_, next_.at(i, y).glyph);
        break;
      case Forward: sequence(x - cx_, 'C'); break;
      case Back: sequence(cx_ - x, 'D'); break;
      case Column: to_column(x); break;
      case Down:
      case Up:
        sequence(y > cy_ ? y - cy_ : cy_ - y, y > cy_ ? 'B' : 'A');
        if (x == cx_) break;
        if ((x > cx_ ? relative(x - cx_) : relative(cx_ - x)) <= column) {
          sequence(x > cx_ ? x - cx_ : cx_ - x, x > cx_ ? 'C' : 'D');
        } else {
          to_column(x);
        }
        break;
    }
    cx_ = x;
    cy_ = y;
  }

  // CSI x+1 G (no number for the first column).
  void to_column(int x) {
    out_ += "\x1b[";
    if (x > 0) append_number(out_, static_cast<unsigned>(x + 1));
    out_.push_back('G');
  }

  // CSI n letter; nothing for n <= 0, no number for 1.
  void sequence(int n, char letter) {
    if (n <= 0) return;
    out_ += "\x1b[";
    if (n > 1) append_number(out_, static_cast<unsigned>(n));
    out_.push_back(letter);
  }

  // The bytes of writing the cells from the cursor up to x again as the new frame has them, when
  // the colours in force show them (one-column glyphs only); past any move's length otherwise.
  size_t fill_length(int x) const {
    constexpr size_t kNever = 1 << 20;
    if (x - cx_ > 8) return kNever;
    size_t length = 0;
    for (int i = cx_; i < x; ++i) {
      const Cell& c = next_.at(i, cy_);
      if (c.glyph == kWideTail || engine::glyph_columns(c.glyph) != 1 || c.glyph < 0x20 || c.glyph == 0x7F ||
          is_pair_head(next_, i, cy_) || shown_glyph(next_, i, cy_) != c.glyph)
        return kNever;
      if (c.bg != bg_ || (c.glyph != U' ' && c.fg != fg_)) return kNever;
      length += utf8_length(c.glyph);
    }
    return length;
  }

  static constexpr int kColumnUnknown = -2;
  const CellBuffer& next_;
  std::string& out_;
  uint32_t fg_ = kUnknown, bg_ = kUnknown;
  int cx_ = -1, cy_ = -1;  // cy_ < 0: the cursor's place is not known
  size_t colour_changes_ = 0;
};

// The cells to write, in reading order: those that differ, a two-column glyph with its tail.
void collect(const CellBuffer& previous, const CellBuffer& next, bool full, std::vector<Write>& writes) {
  const int w = next.width(), h = next.height();
  std::vector<char> dirty(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    bool any = full;
    const Cell* now = &next.at(0, y);
    const Cell* was = full ? nullptr : &previous.at(0, y);
    for (int x = 0; x < w; ++x) {
      dirty[x] = !was || !(was[x] == now[x]);
      any = any || dirty[x];
    }
    if (!any) continue;
    if (!full) {
      // A two-column glyph is written whole, and a terminal blanks both halves of one when either
      // is overwritten: a change to either half of a pair, on the screen or in the new frame,
      // rewrites both cells. (A cell whose own content is the same shows differently only when
      // such a pair beside it formed or broke.)
      for (int x = 0; x + 1 < w; ++x) {
        if ((dirty[x] || dirty[x + 1]) && (is_pair_head(previous, x, y) || is_pair_head(next, x, y))) {
          dirty[x] = dirty[x + 1] = 1;
        }
      }
    }
    for (int x = 0; x < w; ++x) {
      if (!dirty[x]) continue;
      const Cell& c = now[x];
      const char32_t glyph = shown_glyph(next, x, y);
      if (glyph == kWideTail) continue;  // written with its glyph
      const bool pair = is_pair_head(next, x, y);
      writes.push_back({x, y, glyph, glyph == U' ' ? kAnyForeground : c.fg, c.bg, pair});
      if (pair) ++x;
    }
  }
}

// The same writes grouped by the colours they need (in the order each colour first appears,
// reading order within one), so each colour is set once; false when there are too many colours
// for that to pay.
bool group_by_colour(const std::vector<Write>& writes, std::vector<Write>& grouped, size_t& colours) {
  constexpr size_t kMaxColours = 256;
  constexpr size_t kSlots = 1024;  // open addressing, at most a quarter full
  std::array<uint64_t, kSlots> keys;
  std::array<uint16_t, kSlots> index;
  keys.fill(~uint64_t{0});
  std::vector<uint32_t> count;
  std::vector<uint16_t> of(writes.size());
  for (size_t i = 0; i < writes.size(); ++i) {
    const uint64_t key = uint64_t{writes[i].fg} << 32 | writes[i].bg;
    size_t slot = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 54) & (kSlots - 1);
    while (keys[slot] != key && keys[slot] != ~uint64_t{0}) slot = (slot + 1) & (kSlots - 1);
    if (keys[slot] != key) {
      if (count.size() == kMaxColours) return false;
      keys[slot] = key;
      index[slot] = static_cast<uint16_t>(count.size());
      count.push_back(0);
    }
    of[i] = index[slot];
    ++count[index[slot]];
  }
  std::vector<uint32_t> start(count.size() + 1, 0);
  for (size_t g = 0; g < count.size(); ++g) start[g + 1] = start[g] + count[g];
  grouped.resize(writes.size());
  for (size_t i = 0; i < writes.size(); ++i) grouped[start[of[i]]++] = writes[i];
  colours = count.size();
  return true;
}

}  // namespace

void TerminalEncoder::encode(const CellBuffer& previous, const CellBuffer& next, bool full, std::string& out) {
  if (previous.width() != next.width() || previous.height() != next.height()) full = true;
  if (full) out += "\x1b[0m\x1b[2J";
  std::vector<Write> writes;
  collect(previous, next, full, writes);
  if (writes.empty()) return;
  const size_t start = out.size();
  out.reserve(start + writes.size() * 4);
  Writer in_reading_order(next, out);
  for (const Write& w : writes) in_reading_order.put(w);
  // Grouped by colour, a frame of many scattered colours takes far fewer SGRs at the price of
  // more cursor moves: the shorter of the two is written. It is not tried when reading order sets
  // no more colours than there are (grouping then saves no SGR).
  std::vector<Write> grouped;
  size_t colours = 0;
  if (!group_by_colour(writes, grouped, colours) || in_reading_order.colour_changes() <= colours) return;
  std::string by_colour;
  by_colour.reserve(out.size() - start);
  Writer in_colour_order(next, by_colour);
  for (const Write& w : grouped) in_colour_order.put(w);
  if (by_colour.size() < out.size() - start) out.replace(start, std::string::npos, by_colour);
}

}  // namespace kel::frontend
