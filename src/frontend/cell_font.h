// The monospaced font the PNG screenshot and the window draw cells with: scaled so that its
// advance fills a cell's width (kPngCellWidth), and a coverage mask (cell width x kPngCellHeight,
// top row first) per glyph, rasterised once per glyph.
#pragma once

#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <unordered_map>
#include <vector>

#include "frontend/screenshot.h"

namespace kel::frontend {

// The block elements (upper half, lower half, full block) and the space: drawn as exact masks
// rather than from the font, so neighbouring cells meet without seams.
inline bool is_block_element(char32_t g) { return g == U'\u2580' || g == U'\u2584' || g == U'\u2588' || g == U' '; }

class CellFont {
 public:
  CellFont() = default;
  CellFont(const CellFont&) = delete;
  CellFont& operator=(const CellFont&) = delete;

  // Reads the font file; false with `error` set when it cannot be read or is not a font. Each
  // glyph takes `cells` cells (2 for the wide glyphs' font), scaled so that an ideograph fills them.
  bool open(const std::string& path, std::string& error, int cells = 1) {
    cells_ = cells;
    cw = kPngCellWidth * cells;
    std::ifstream f(path, std::ios::binary);
    if (!f) {
      error = "cannot read the font '" + path + "' (install " +
              (cells == 1 ? "fonts-dejavu-core" : "fonts-wqy-microhei") + ")";
      return false;
    }
    bytes_.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    // The font info points into bytes_, which stays put from here on.
    const auto* data = reinterpret_cast<const unsigned char*>(bytes_.data());
    if (bytes_.empty() || stbtt_InitFont(&font_, data, stbtt_GetFontOffsetForIndex(data, 0)) == 0) {
      error = "'" + path + "' is not a TrueType font";
      return false;
    }
    measure();
    return true;
  }

  const std::vector<uint8_t>& mask(char32_t g) {
    auto it = masks_.find(g);
    if (it != masks_.end()) return it->second;
    return masks_.emplace(g, rasterise(g)).first->second;
  }

 private:
  static constexpr int ch = kPngCellHeight;
  int cw = kPngCellWidth;
  int cells_ = 1;

  // The em size whose advance fills a cell's width, and the baseline that centres the text
  // vertically in a cell.
  void measure() {
    int advance = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&font_, cells_ == 1 ? 'M' : 0x56FD, &advance, &lsb);  // 国 for the wide font
    scale_ = advance > 0 ? static_cast<float>(cw) / static_cast<float>(advance)
                         : stbtt_ScaleForPixelHeight(&font_, static_cast<float>(ch));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font_, &ascent, &descent, &gap);
    const float text_height = static_cast<float>(ascent - descent) * scale_;
    baseline_ = static_cast<int>(std::lround((ch - text_height) / 2 + static_cast<float>(ascent) * scale_));
  }

  // The glyph ('?' when the font lacks it) centred on its advance and set on the baseline.
  std::vector<uint8_t> rasterise(char32_t g) const {
    std::vector<uint8_t> m(static_cast<size_t>(cw * ch), 0);
    int cp = static_cast<int>(g);
    if (stbtt_FindGlyphIndex(&font_, cp) == 0) cp = '?';
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetCodepointBitmapBox(&font_, cp, scale_, scale_, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return m;
    std::vector<uint8_t> bitmap(static_cast<size_t>(w * h));
    stbtt_MakeCodepointBitmap(&font_, bitmap.data(), w, h, w, scale_, scale_, cp);
    int gx_lsb = 0, gadv = 0;
    stbtt_GetCodepointHMetrics(&font_, cp, &gadv, &gx_lsb);
    const int left = static_cast<int>(std::lround((cw - static_cast<float>(gadv) * scale_) / 2)) + x0;
    for (int y = 0; y < h; ++y) {
      const int ty = baseline_ + y0 + y;
      if (ty < 0 || ty >= ch) continue;
      for (int x = 0; x < w; ++x) {
        const int tx = left + x;
        if (tx < 0 || tx >= cw) continue;
        m[static_cast<size_t>(ty * cw + tx)] = std::max(m[static_cast<size_t>(ty * cw + tx)], bitmap[y * w + x]);
      }
    }
    return m;
  }

  std::string bytes_;
  stbtt_fontinfo font_{};
  float scale_ = 0;
  int baseline_ = 0;
  std::unordered_map<char32_t, std::vector<uint8_t>> masks_;
};

}  // namespace kel::frontend
