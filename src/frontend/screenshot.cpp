/*
 * Turns a grid of cells into text, ANSI or PNG bytes and puts them on disk. The file extension
 * picks the form, and each form first builds its whole output in memory, so an encoding failure
 * leaves the disk untouched. The three forms read glyphs through shown_glyph and skip kWideTail,
 * which keeps a wide glyph from being output twice. For PNG, the fonts are opened first, then the
 * cells are painted into an RGB image, which is encoded and written.
 */
#include "frontend/screenshot.h"

#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <unordered_map>
#include <vector>

#include "engine/base/char_width.h"
#include "engine/base/strings.h"
#include "engine/base/utf.h"
#include "frontend/ansi_text.h"
#include "frontend/cell_font.h"

namespace kel::frontend {

namespace {

// The bytes go to a temporary file beside the target, which is then renamed over it, so a failed
// write leaves an existing file as it was. The inner scope closes the stream before the rename.
bool write_file(const std::string& path, const std::string& bytes, std::string& error) {
  const std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) {
      error = "cannot write '" + tmp + "'";
      return false;
    }
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Flushing pushes buffered bytes out now, so that a write error such as a full disk shows in
    // the check below.
    f.flush();
    if (!f) {
      error = "cannot write '" + tmp + "'";
      std::remove(tmp.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    error = "cannot replace '" + path + "'";
    std::remove(tmp.c_str());
    return false;
  }
  return true;
}

// The picture the PNG holds: 8-bit RGB, top row first.
class RgbImage {
 public:
  // Widening the width first makes the whole product size_t arithmetic, so a large image does not
  // overflow int.
  RgbImage(int width, int height) : width_(width), height_(height), rgb_(static_cast<size_t>(width) * height * 3) {}

  // Takes the colour as 0xRRGGBB. There is no bounds check: x and y must lie inside the image.
  void put(int x, int y, uint32_t c) {
    uint8_t* p = &rgb_[(static_cast<size_t>(y) * width_ + x) * 3];
    p[0] = static_cast<uint8_t>(c >> 16);
    p[1] = static_cast<uint8_t>(c >> 8);
    p[2] = static_cast<uint8_t>(c);
  }

  // The PNG file's bytes; false with `error` set when encoding fails.
  bool encode(std::string& png, std::string& error) const {
    // The encoder hands its output to this callback, which appends, so the PNG may arrive in
    // several pieces. It captures nothing because it must convert to a plain C function pointer;
    // the string travels as ctx.
    auto sink = [](void* ctx, void* bytes, int size) {
      static_cast<std::string*>(ctx)->append(static_cast<const char*>(bytes), static_cast<size_t>(size));
    };
    if (stbi_write_png_to_func(sink, &png, width_, height_, 3, rgb_.data(), width_ * 3) == 0) {
      error = "cannot encode the PNG image";
      return false;
    }
    return true;
  }

 private:
  int width_, height_;
  std::vector<uint8_t> rgb_;
};

// Block elements are drawn exactly, so image pixels meet without seams.
void draw_block(RgbImage& image, int ox, int oy, char32_t g, const Cell& c) {
  constexpr int cw = kPngCellWidth, ch = kPngCellHeight;
  for (int y = 0; y < ch; ++y) {
    // With a cell height of 20, rows 0 to 9 are the top half and 10 to 19 the bottom.
    const bool top = y < ch / 2;
    const bool lit = g == U'\u2588' || (g == U'\u2580' && top) || (g == U'\u2584' && !top);
    for (int x = 0; x < cw; ++x) image.put(ox + x, oy + y, lit ? c.fg : c.bg);
  }
}

// Any other glyph: its coverage mixes the cell's foreground over its background, across
// `cells` cells.
void draw_glyph(RgbImage& image, int ox, int oy, const std::vector<uint8_t>& m, const Cell& c, int cells = 1) {
  const int cw = kPngCellWidth * cells, ch = kPngCellHeight;
  for (int y = 0; y < ch; ++y) {
    for (int x = 0; x < cw; ++x) {
      // The mask holds one coverage byte per pixel, row by row, and must be as wide as all the
      // cells drawn: 20 pixels for a wide glyph.
      const unsigned a = m[static_cast<size_t>(y * cw + x)];
      auto mix = [a](uint32_t fg, uint32_t bg, int shift) {
        const unsigned f = (fg >> shift) & 0xFF, b = (bg >> shift) & 0xFF;
        // Adding 127 rounds to nearest. Coverage 0 gives exactly the background and 255 exactly
        // the foreground; 200 over 100 at coverage 128 gives 38427 / 255 = 150.
        return ((f * a + b * (255 - a) + 127) / 255) << shift;
      };
      image.put(ox + x, oy + y, mix(c.fg, c.bg, 16) | mix(c.fg, c.bg, 8) | mix(c.fg, c.bg, 0));
    }
  }
}

void draw_cells(const CellBuffer& screen, CellFont& font, CellFont* wide, RgbImage& image) {
  for (int cy = 0; cy < screen.height(); ++cy) {
    for (int cx = 0; cx < screen.width(); ++cx) {
      const Cell& c = screen.at(cx, cy);
      const char32_t g = shown_glyph(screen, cx, cy);
      const int ox = cx * kPngCellWidth, oy = cy * kPngCellHeight;
      if (g == kWideTail) continue;  // drawn with its glyph
      if (is_block_element(g)) {
        draw_block(image, ox, oy, g, c);
      } else if (engine::glyph_columns(g) == 2) {
        // Across its two cells, from the wide font; without one, the missing glyph in each.
        if (wide) {
          draw_glyph(image, ox, oy, wide->mask(g), c, 2);
        } else {
          draw_glyph(image, ox, oy, font.mask(U'?'), c);
          draw_glyph(image, ox + kPngCellWidth, oy, font.mask(U'?'), c);
        }
      } else {
        draw_glyph(image, ox, oy, font.mask(g), c);
      }
    }
  }
}

}  // namespace

std::string to_text(const CellBuffer& screen) {
  std::string out;
  out.reserve(static_cast<size_t>(screen.width() + 1) * screen.height());
  for (int y = 0; y < screen.height(); ++y) {
    const size_t start = out.size();
    size_t kept = start;  // the end of the row without its trailing blanks
    for (int x = 0; x < screen.width(); ++x) {
      const char32_t g = shown_glyph(screen, x, y);
      if (g == kWideTail) continue;  // the glyph before it covers this cell too
      engine::append_utf8(out, g);
      if (g != U' ') kept = out.size();
    }
    // Cuts back to just after the last glyph that is not a space, so a blank row becomes an empty
    // line.
    out.resize(kept);
    out.push_back('\n');
  }
  return out;
}

std::string to_ansi(const CellBuffer& screen) {
  std::string out;
  for (int y = 0; y < screen.height(); ++y) {
    // No 24-bit colour equals this start value, so the first cell of a row sets its background.
    // Each row starts afresh because the reset ending the row before dropped the colours.
    uint32_t fg = 0xFFFFFFFF, bg = 0xFFFFFFFF;
    for (int x = 0; x < screen.width(); ++x) {
      const Cell& c = screen.at(x, y);
      const char32_t g = shown_glyph(screen, x, y);
      if (g == kWideTail) continue;
      // A space shows no foreground, so it leaves the one in force alone and a later glyph of that
      // colour needs no new sequence.
      const bool need_fg = g != U' ' && c.fg != fg;
      if (need_fg || c.bg != bg) {
        out += "\x1b[";
        if (need_fg) {
          out += "38;2;";
          append_rgb(out, c.fg);
          fg = c.fg;
          if (c.bg != bg) out.push_back(';');
        }
        if (c.bg != bg) {
          out += "48;2;";
          append_rgb(out, c.bg);
          bg = c.bg;
        }
        out.push_back('m');
      }
      engine::append_utf8(out, g);
    }
    // Resetting before the newline keeps the last background from spilling into the rest of the
    // terminal line.
    out += "\x1b[0m\n";
  }
  return out;
}

bool write_png(const CellBuffer& screen, const std::string& path, std::string& error, const std::string& font_path,
               const std::string& wide_font_path) {
  CellFont font;
  if (!font.open(font_path, error)) return false;
  // The wide font is read only when a wide glyph is on the screen; without it, each of those
  // shows the missing glyph in both its cells.
  bool any_wide = false;
  for (int y = 0; y < screen.height() && !any_wide; ++y) {
    // A tail stands only for the second half of a wide glyph, so finding one is enough to stop
    // both loops.
    for (int x = 0; x < screen.width() && !any_wide; ++x) any_wide = shown_glyph(screen, x, y) == kWideTail;
  }
  CellFont wide;
  std::string wide_error;
  // A wide font that fails to open does not fail the screenshot: wide_error is dropped and
  // draw_cells gets a null pointer.
  const bool have_wide = any_wide && wide.open(wide_font_path, wide_error, 2);
  const int W = screen.width() * kPngCellWidth, H = screen.height() * kPngCellHeight;
  if (W <= 0 || H <= 0) {
    error = "the screen is empty";
    return false;
  }
  RgbImage image(W, H);
  draw_cells(screen, font, have_wide ? &wide : nullptr, image);
  std::string png;
  if (!image.encode(png, error)) return false;
  return write_file(path, png, error);
}

bool write_screenshot(const CellBuffer& screen, const std::string& path, std::string& error) {
  if (engine::ascii_iends_with(path, ".txt")) return write_file(path, to_text(screen), error);
  if (engine::ascii_iends_with(path, ".ansi")) return write_file(path, to_ansi(screen), error);
  if (engine::ascii_iends_with(path, ".png")) return write_png(screen, path, error);
  error = "a screenshot is a .txt, .ansi or .png file, not '" + path + "'";
  return false;
}

}  // namespace kel::frontend
