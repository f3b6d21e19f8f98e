#include "frontend/terminal_encoder.h"

#include <vector>

#include "engine/base/char_width.h"
#include "engine/base/utf.h"
#include "frontend/ansi_text.h"

namespace kel::frontend {

namespace {

// Whether x holds a two-column glyph with its tail after it (the cheap test first).
bool is_pair_head(const CellBuffer& b, int x, int y) {
  return x + 1 < b.width() && b.at(x + 1, y).glyph == kWideTail && engine::glyph_columns(b.at(x, y).glyph) == 2;
}

}  // namespace

void TerminalEncoder::encode(const CellBuffer& previous, const CellBuffer& next, bool full, std::string& out) {
  if (previous.width() != next.width() || previous.height() != next.height()) full = true;
  constexpr uint32_t kUnknown = 0xFFFFFFFF;
  uint32_t fg = kUnknown, bg = kUnknown;
  int cursor_x = -1, cursor_y = -1;
  if (full) out += "\x1b[0m\x1b[2J";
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
      if (cursor_x != x || cursor_y != y) {
        out += "\x1b[";
        append_number(out, static_cast<unsigned>(y + 1));
        out.push_back(';');
        append_number(out, static_cast<unsigned>(x + 1));
        out.push_back('H');
      }
      const bool need_fg = glyph != U' ' && c.fg != fg;
      const bool need_bg = c.bg != bg;
      if (need_fg || need_bg) {
        out += "\x1b[";
        if (need_fg) {
          out += "38;2;";
          append_rgb(out, c.fg);
          fg = c.fg;
          if (need_bg) out.push_back(';');
        }
        if (need_bg) {
          out += "48;2;";
          append_rgb(out, c.bg);
          bg = c.bg;
        }
        out.push_back('m');
      }
      engine::append_utf8(out, glyph);
      // Only one-column glyphs and whole pairs are written, so the cursor lands where the next
      // cell is; control characters never reach the terminal.
      const bool pair = is_pair_head(next, x, y);
      cursor_x = x + (pair ? 2 : 1);
      cursor_y = y;
      if (pair) ++x;
    }
  }
}

}  // namespace kel::frontend
