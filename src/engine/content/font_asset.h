// The text renderer's font asset: a monospaced font on the cell raster, so every glyph takes one
// cell. It knows which code points it has glyphs for and the glyph it shows for the rest (and for
// anything that does not fit one cell: wide forms, combining marks, control characters).
//
// File form (.asset, JSON): {"name": "consola SDF", "missingGlyph": "?", "glyphs": [[32, 126], [160, 1279]]}
// where "glyphs" lists inclusive code point ranges; without it the font has every narrow glyph.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/content/asset.h"

namespace engine {

class FontAsset : public Asset {
 public:
  using GlyphRange = std::pair<char32_t, char32_t>;  // inclusive
  explicit FontAsset(std::string name = "Monospace") : Asset(std::move(name)) {}
  std::string type_name() const override { return "TMP_FontAsset"; }

  // Empty: the font has every glyph that fits one cell.
  void set_glyph_ranges(std::vector<GlyphRange> ranges);
  const std::vector<GlyphRange>& glyph_ranges() const { return ranges_; }
  char32_t missingGlyph() const { return missing_; }
  // Must itself be a one-cell glyph; anything else leaves the missing glyph as it was.
  void set_missingGlyph(char32_t glyph);

  bool HasCharacter(char32_t cp) const;
  // Whether the font has `cp` as a glyph two cells wide (an East Asian wide or full-width form):
  // text laid out with wide glyphs shows it across two cells.
  bool HasWideCharacter(char32_t cp) const;
  // What a cell shows for `cp`: the code point itself when the font has it and it takes exactly
  // one cell, else the missing glyph.
  char32_t glyph_for(char32_t cp) const {
    if (cp >= 0x20 && cp < 0x7F && ascii_) return cp;
    return glyph_for_slow(cp);
  }

  // The font used by labels that have none: every one-cell glyph, '?' for the rest.
  static const std::shared_ptr<const FontAsset>& default_font();

 private:
  char32_t glyph_for_slow(char32_t cp) const;
  std::vector<GlyphRange> ranges_;
  char32_t missing_ = U'?';
  bool ascii_ = true;  // every printable ASCII glyph is present
};

// Reads the file form above. nullptr with `error` set when the text is not such an object.
std::shared_ptr<FontAsset> parse_font_asset(std::string_view text, std::string name, std::string* error = nullptr);

}  // namespace engine
