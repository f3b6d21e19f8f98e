/*
 * Decides which code points a font can show and loads that choice from JSON. The ranges are kept
 * sorted by first code point for a binary search, and a lookup checks the column width before
 * searching them. Changing the ranges also recomputes the flag that lets glyph_for skip the search
 * for printable ASCII.
 */
#include "engine/content/font_asset.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/base/char_width.h"
#include "engine/base/utf.h"

namespace engine {

void FontAsset::set_glyph_ranges(std::vector<GlyphRange> ranges) {
  for (auto& r : ranges) {
    if (r.first > r.second) std::swap(r.first, r.second);
  }
  std::sort(ranges.begin(), ranges.end());
  ranges_ = std::move(ranges);
  ascii_ = true;
  // HasCharacter reads ranges_, so they must be in place first. With only [65, 90] the space at
  // 0x20 fails, the loop ends and glyph_for takes the slow path.
  for (char32_t c = 0x20; c < 0x7F && ascii_; ++c) ascii_ = HasCharacter(c);
}

void FontAsset::set_missingGlyph(char32_t glyph) {
  // glyph_for returns the missing glyph unchecked, so its width is ensured here; it need not lie
  // in the ranges.
  if (glyph_columns(glyph) == 1) missing_ = glyph;
}

bool FontAsset::HasCharacter(char32_t cp) const {
  if (glyph_columns(cp) != 1) return false;
  if (ranges_.empty()) return true;
  // Finds the last range starting at or before cp, which is enough while ranges do not overlap.
  // With [32, 126] and [160, 1279], 130 lands on the first and fails because 130 > 126.
  auto it =
      std::upper_bound(ranges_.begin(), ranges_.end(), cp, [](char32_t v, const GlyphRange& r) { return v < r.first; });
  return it != ranges_.begin() && cp <= std::prev(it)->second;
}

bool FontAsset::HasWideCharacter(char32_t cp) const {
  if (glyph_columns(cp) != 2) return false;
  if (ranges_.empty()) return true;
  auto it =
      std::upper_bound(ranges_.begin(), ranges_.end(), cp, [](char32_t v, const GlyphRange& r) { return v < r.first; });
  return it != ranges_.begin() && cp <= std::prev(it)->second;
}

char32_t FontAsset::glyph_for_slow(char32_t cp) const { return HasCharacter(cp) ? cp : missing_; }

const std::shared_ptr<const FontAsset>& FontAsset::default_font() {
  static const std::shared_ptr<const FontAsset> kDefault = std::make_shared<const FontAsset>("Monospace");
  return kDefault;
}

namespace {
// The first code point of a UTF-8 string; 0 when empty or malformed.
char32_t first_code_point(const std::string& s) {
  if (s.empty()) return 0;
  const Utf8Sequence first = decode_utf8(s, 0);
  return first.well_formed ? first.code_point : 0;
}
}  // namespace

std::shared_ptr<FontAsset> parse_font_asset(std::string_view text, std::string name, std::string* error) {
  auto fail = [&](std::string why) -> std::shared_ptr<FontAsset> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  // With exceptions off, malformed text gives a discarded value instead of throwing.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return fail("a font asset is a JSON object");
  if (j.contains("name") && j["name"].is_string()) name = j["name"].get<std::string>();
  auto font = std::make_shared<FontAsset>(std::move(name));
  if (j.contains("missingGlyph")) {
    const auto& m = j["missingGlyph"];
    char32_t g = 0;
    if (m.is_string()) g = first_code_point(m.get<std::string>());
    if (m.is_number_unsigned()) g = static_cast<char32_t>(m.get<uint32_t>());
    if (glyph_columns(g) != 1) return fail("\"missingGlyph\" must be one narrow character");
    font->set_missingGlyph(g);
  }
  if (j.contains("glyphs")) {
    const auto& g = j["glyphs"];
    if (!g.is_array()) return fail("\"glyphs\" must be an array of [first, last] code point ranges");
    std::vector<FontAsset::GlyphRange> ranges;
    for (const auto& r : g) {
      // The 64-bit comparison comes before narrowing, since 4294967328 would otherwise wrap to 32.
      // Negative numbers and fractions are not unsigned and are refused.
      if (!r.is_array() || r.size() != 2 || !r[0].is_number_unsigned() || !r[1].is_number_unsigned() ||
          r[0].get<uint64_t>() > 0x10FFFF || r[1].get<uint64_t>() > 0x10FFFF) {
        return fail("\"glyphs\" must be an array of [first, last] code point ranges");
      }
      ranges.emplace_back(static_cast<char32_t>(r[0].get<uint32_t>()), static_cast<char32_t>(r[1].get<uint32_t>()));
    }
    // An empty array acts like a missing key: every narrow glyph counts as present.
    font->set_glyph_ranges(std::move(ranges));
  }
  return font;
}

}  // namespace engine
