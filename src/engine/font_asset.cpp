/*
 * Decodes a font description from JSON and answers which code points the font covers. decode_font
 * collects the ranges as written, then sorts and merges them before it constructs the FontAsset.
 * HasCharacter depends on that order, because it searches the ranges by binary search and the
 * constructor stores them unchanged.
 */
#include "engine/font_asset.h"

#include <algorithm>

#include "engine/asset_json.h"
#include "engine/field_codec.h"

namespace engine {

FontAsset::FontAsset(std::string name, std::string family, std::vector<Range> characters, char32_t fallback)
    : Asset(std::move(name)), family_(std::move(family)), characters_(std::move(characters)), fallback_(fallback) {}

// Finds the first range that starts after c, so only the range before it can contain c. With [32,
// 126] and [9472, 9599], 200 lands on the second range, and the first ends at 126, so the answer
// is false. A c below every range gives begin(), which has no predecessor to look at.
bool FontAsset::HasCharacter(char32_t c) const {
  auto it = std::upper_bound(characters_.begin(), characters_.end(), c,
                             [](char32_t v, const Range& r) { return v < r.first; });
  return it != characters_.begin() && c <= std::prev(it)->second;
}

namespace {

constexpr uint32_t kMaxCodePoint = 0x10FFFF;

// The first code point of UTF-8 text, and whether the text is exactly one.
bool single_code_point(const std::string& s, char32_t* out) {
  if (s.empty()) return false;
  const auto b = static_cast<unsigned char>(s[0]);
  // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start a
  // character.
  size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
  if (n == 0 || s.size() != n) return false;
  // Keeps the lead byte's payload bits; each continuation byte then adds six. The bytes C3 A9 give
  // 3, then 3 * 64 + 41 = 233.
  char32_t c = n == 1 ? b : n == 2 ? (b & 0x1F) : n == 3 ? (b & 0x0F) : (b & 0x07);
  for (size_t i = 1; i < n; ++i) {
    const auto k = static_cast<unsigned char>(s[i]);
    if ((k >> 6) != 0x2) return false;
    c = (c << 6) | (k & 0x3F);
  }
  if (c > kMaxCodePoint) return false;
  *out = c;
  return true;
}

}  // namespace

DecodedAsset decode_font(std::string name, std::string_view bytes, const std::string& source) {
  std::string error;
  auto json = parse_asset_json(bytes, "font", &error);
  if (!json) return {nullptr, error};
  ReadContext ctx(source);
  std::string family;
  std::vector<FontAsset::Range> ranges;
  char32_t fallback = U'?';
  bool has_ranges = false;
  for (auto it = json->begin(); it != json->end(); ++it) {
    FieldScope at(ctx, it.key());
    const Json& v = it.value();
    if (it.key() == "family") {
      FieldCodec<std::string>::read(v, family, ctx);
    } else if (it.key() == "fallback") {
      std::string text;
      if (FieldCodec<std::string>::read(v, text, ctx) && !single_code_point(text, &fallback)) {
        ctx.error("the fallback is one character");
      }
    } else if (it.key() == "characters") {
      has_ranges = true;
      if (!v.is_array()) {
        ctx.error("expected an array of ranges [first, last] of code points, " + detail::got(v));
        continue;
      }
      for (const Json& r : v) {
        // The order matters: shape and type are tested before the values are fetched, and the
        // upper limit keeps the later cast to char32_t lossless.
        if (!r.is_array() || r.size() != 2 || !r[0].is_number_unsigned() || !r[1].is_number_unsigned() ||
            r[0].get<uint64_t>() > r[1].get<uint64_t>() || r[1].get<uint64_t>() > kMaxCodePoint) {
          ctx.error("a range is [first, last], code points from 0 to 1114111 with first <= last, " + detail::got(r));
          continue;
        }
        ranges.emplace_back(static_cast<char32_t>(r[0].get<uint64_t>()), static_cast<char32_t>(r[1].get<uint64_t>()));
      }
    } else {
      ctx.warning("no such field (fields: family, characters, fallback)");
    }
  }
  if (family.empty() && ctx.error_count() == 0) ctx.error("a font needs a \"family\" name");
  if (ctx.error_count() > 0) return {nullptr, "not a valid font"};
  // Applies only when the field is absent; an empty "characters" array leaves the font with no
  // glyphs.
  if (!has_ranges) ranges.emplace_back(U' ', U'~');  // printable ASCII
  // Sorted and merged, so a lookup is one binary search.
  std::sort(ranges.begin(), ranges.end());
  std::vector<FontAsset::Range> merged;
  for (const auto& r : ranges) {
    // The + 1 joins ranges that merely touch: [32, 126] and [127, 200] become [32, 200]. The max
    // keeps the longer end when one range lies inside another.
    if (!merged.empty() && r.first <= merged.back().second + 1) {
      merged.back().second = std::max(merged.back().second, r.second);
    } else {
      merged.push_back(r);
    }
  }
  return {std::make_shared<FontAsset>(std::move(name), std::move(family), std::move(merged), fallback), {}};
}

}  // namespace engine
