#include "frontend/screenshot.h"

#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>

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

namespace kel::frontend {

namespace {

// What a cell may safely show: anything that is not exactly one column wide becomes '?'.
char32_t printable(char32_t g) { return engine::glyph_columns(g) == 1 ? g : U'?'; }

bool write_file(const std::string& path, const std::string& bytes, std::string& error) {
  const std::string tmp = path + ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) {
      error = "cannot write '" + tmp + "'";
      return false;
    }
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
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

}  // namespace

std::string to_text(const CellBuffer& screen) {
  std::string out;
  out.reserve(static_cast<size_t>(screen.width() + 1) * screen.height());
  for (int y = 0; y < screen.height(); ++y) {
    const size_t start = out.size();
    size_t kept = start;  // the end of the row without its trailing blanks
    for (int x = 0; x < screen.width(); ++x) {
      const char32_t g = printable(screen.at(x, y).glyph);
      engine::append_utf8(out, g);
      if (g != U' ') kept = out.size();
    }
    out.resize(kept);
    out.push_back('\n');
  }
  return out;
}

std::string to_ansi(const CellBuffer& screen) {
  std::string out;
  for (int y = 0; y < screen.height(); ++y) {
    uint32_t fg = 0xFFFFFFFF, bg = 0xFFFFFFFF;
    for (int x = 0; x < screen.width(); ++x) {
      const Cell& c = screen.at(x, y);
      const char32_t g = printable(c.glyph);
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
    out += "\x1b[0m\n";
  }
  return out;
}

bool write_png(const CellBuffer& screen, const std::string& path, std::string& error, const std::string& font_path) {
  std::ifstream f(font_path, std::ios::binary);
  if (!f) {
    error = "cannot read the font '" + font_path + "' (install fonts-dejavu-core)";
    return false;
  }
  const std::string font_bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  stbtt_fontinfo font;
  const auto* data = reinterpret_cast<const unsigned char*>(font_bytes.data());
  if (font_bytes.empty() || stbtt_InitFont(&font, data, stbtt_GetFontOffsetForIndex(data, 0)) == 0) {
    error = "'" + font_path + "' is not a TrueType font";
    return false;
  }
  constexpr int cw = kPngCellWidth, ch = kPngCellHeight;
  // The em size whose advance fills a cell's width.
  int advance = 0, lsb = 0;
  stbtt_GetCodepointHMetrics(&font, 'M', &advance, &lsb);
  const float scale = advance > 0 ? static_cast<float>(cw) / static_cast<float>(advance)
                                  : stbtt_ScaleForPixelHeight(&font, static_cast<float>(ch));
  int ascent = 0, descent = 0, gap = 0;
  stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
  const float text_height = static_cast<float>(ascent - descent) * scale;
  const int baseline = static_cast<int>(std::lround((ch - text_height) / 2 + static_cast<float>(ascent) * scale));

  // Coverage masks (cw x ch) per glyph, made once per screenshot.
  std::unordered_map<char32_t, std::vector<uint8_t>> masks;
  auto mask_of = [&](char32_t g) -> const std::vector<uint8_t>& {
    auto it = masks.find(g);
    if (it != masks.end()) return it->second;
    std::vector<uint8_t> m(static_cast<size_t>(cw * ch), 0);
    int cp = static_cast<int>(g);
    if (stbtt_FindGlyphIndex(&font, cp) == 0) cp = '?';
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&font, cp, scale, scale, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w > 0 && h > 0) {
      std::vector<uint8_t> bitmap(static_cast<size_t>(w * h));
      stbtt_MakeCodepointBitmap(&font, bitmap.data(), w, h, w, scale, scale, cp);
      int gx_lsb = 0, gadv = 0;
      stbtt_GetCodepointHMetrics(&font, cp, &gadv, &gx_lsb);
      const int left = static_cast<int>(std::lround((cw - static_cast<float>(gadv) * scale) / 2)) + x0;
      for (int y = 0; y < h; ++y) {
        const int ty = baseline + y0 + y;
        if (ty < 0 || ty >= ch) continue;
        for (int x = 0; x < w; ++x) {
          const int tx = left + x;
          if (tx < 0 || tx >= cw) continue;
          m[static_cast<size_t>(ty * cw + tx)] = std::max(m[static_cast<size_t>(ty * cw + tx)], bitmap[y * w + x]);
        }
      }
    }
    return masks.emplace(g, std::move(m)).first->second;
  };

  const int W = screen.width() * cw, H = screen.height() * ch;
  if (W <= 0 || H <= 0) {
    error = "the screen is empty";
    return false;
  }
  std::vector<uint8_t> rgb(static_cast<size_t>(W) * H * 3);
  auto put = [&](int x, int y, uint32_t c) {
    uint8_t* p = &rgb[(static_cast<size_t>(y) * W + x) * 3];
    p[0] = static_cast<uint8_t>(c >> 16);
    p[1] = static_cast<uint8_t>(c >> 8);
    p[2] = static_cast<uint8_t>(c);
  };
  for (int cy = 0; cy < screen.height(); ++cy) {
    for (int cx = 0; cx < screen.width(); ++cx) {
      const Cell& c = screen.at(cx, cy);
      const char32_t g = printable(c.glyph);
      const int ox = cx * cw, oy = cy * ch;
      // Block elements are drawn exactly, so image pixels meet without seams.
      if (g == U'\u2580' || g == U'\u2584' || g == U'\u2588' || g == U' ') {
        for (int y = 0; y < ch; ++y) {
          const bool top = y < ch / 2;
          const bool lit = g == U'\u2588' || (g == U'\u2580' && top) || (g == U'\u2584' && !top);
          for (int x = 0; x < cw; ++x) put(ox + x, oy + y, lit ? c.fg : c.bg);
        }
        continue;
      }
      const auto& m = mask_of(g);
      for (int y = 0; y < ch; ++y) {
        for (int x = 0; x < cw; ++x) {
          const unsigned a = m[static_cast<size_t>(y * cw + x)];
          auto mix = [a](uint32_t fg, uint32_t bg, int shift) {
            const unsigned f = (fg >> shift) & 0xFF, b = (bg >> shift) & 0xFF;
            return ((f * a + b * (255 - a) + 127) / 255) << shift;
          };
          put(ox + x, oy + y, mix(c.fg, c.bg, 16) | mix(c.fg, c.bg, 8) | mix(c.fg, c.bg, 0));
        }
      }
    }
  }
  std::string png;
  auto sink = [](void* ctx, void* bytes, int size) {
    static_cast<std::string*>(ctx)->append(static_cast<const char*>(bytes), static_cast<size_t>(size));
  };
  if (stbi_write_png_to_func(sink, &png, W, H, 3, rgb.data(), W * 3) == 0) {
    error = "cannot encode the PNG image";
    return false;
  }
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
