#include "frontend/terminal_encoder.h"

#include "engine/base/char_width.h"
#include "engine/base/utf.h"
#include "frontend/ansi_text.h"

namespace kel::frontend {

namespace {}  // namespace

void TerminalEncoder::encode(const CellBuffer& previous, const CellBuffer& next, bool full, std::string& out) {
  if (previous.width() != next.width() || previous.height() != next.height()) full = true;
  constexpr uint32_t kUnknown = 0xFFFFFFFF;
  uint32_t fg = kUnknown, bg = kUnknown;
  int cursor_x = -1, cursor_y = -1;
  if (full) out += "\x1b[0m\x1b[2J";
  const int w = next.width(), h = next.height();
  const Cell* now = next.cells().data();
  const Cell* was = full ? nullptr : previous.cells().data();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t i = static_cast<size_t>(y) * w + x;
      const Cell& c = now[i];
      if (was && was[i] == c) continue;
      if (cursor_x != x || cursor_y != y) {
        out += "\x1b[";
        append_number(out, static_cast<unsigned>(y + 1));
        out.push_back(';');
        append_number(out, static_cast<unsigned>(x + 1));
        out.push_back('H');
      }
      // Only one-column glyphs are written, so the cursor always lands where the next cell is;
      // control characters never reach the terminal.
      const char32_t g = engine::glyph_columns(c.glyph) == 1 ? c.glyph : U'?';
      const bool need_fg = g != U' ' && c.fg != fg;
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
      engine::append_utf8(out, g);
      cursor_x = x + 1;
      cursor_y = y;
    }
  }
}

}  // namespace kel::frontend
