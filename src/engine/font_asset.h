// Font assets (.asset): a monospaced font as the text renderer lays it out, one glyph per cell.
// The file describes the font, it holds no glyph images (the terminal draws them). JSON
// (docs/asset-formats.md):
//   {"family": "Consolas", "characters": [[32, 126], [9472, 9599]], "fallback": "?"}
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/asset.h"
#include "engine/asset_types.h"

namespace engine {

class FontAsset final : public Asset {
 public:
  using Range = std::pair<char32_t, char32_t>;  // first and last code point, both included

  FontAsset(std::string name, std::string family, std::vector<Range> characters, char32_t fallback);
  std::string type_name() const override { return "FontAsset"; }

  const std::string& family() const { return family_; }
  // The code points the font has a glyph for, sorted and not overlapping.
  const std::vector<Range>& characters() const { return characters_; }
  bool HasCharacter(char32_t c) const;
  // Drawn for a character the font lacks.
  char32_t fallback() const { return fallback_; }

 private:
  std::string family_;
  std::vector<Range> characters_;
  char32_t fallback_;
};

DecodedAsset decode_font(std::string name, std::string_view bytes, const std::string& source);

}  // namespace engine
