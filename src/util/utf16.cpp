/*
 * Converts between UTF-8 and UTF-16 without ever rejecting a text: bad input becomes U+FFFD and
 * the rest still goes through. Utf8ToUtf16 calls decode_one in a loop, relying on it to move the
 * index forward each time, while Utf16ToUtf8 joins surrogate pairs itself. Malformed text
 * therefore does not survive a round trip.
 */
#include "util/utf16.h"

#include <cstdint>

namespace K4Engine {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at `i`, advancing `i`; malformed input yields U+FFFD and skips the
// maximal invalid prefix (at least one byte).
char32_t decode_one(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int extra = 0;
  char32_t cp = 0;
  char32_t min = 0;
  // C0 and C1 could only begin overlong forms and F5 and up would pass U+10FFFF, so they fall to
  // the last branch together with stray continuation bytes.
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, cp = lead & 0x1F, min = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, cp = lead & 0x0F, min = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, cp = lead & 0x07, min = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  size_t k = i + 1;
  for (int n = 0; n < extra; ++n, ++k) {
    if (k >= s.size() || (byte(k) & 0xC0) != 0x80) {
      // The byte that broke the sequence is left for the next call: E2 82 41 gives U+FFFD, then
      // "A".
      i = k;
      return kReplacement;
    }
    cp = (cp << 6) | (byte(k) & 0x3F);
    // Reject overlong forms, surrogates and values past U+10FFFF as soon as they show.
    if (n == 0) {
      // The lowest code point this start can still lead to, with the missing bits as zeros. E0 80
      // gives 0, below 0x800; ED A0 gives 0xD800, a surrogate; F4 90 gives 0x110000, too high.
      const char32_t high = cp << (6 * (extra - 1));
      if (high < min || (high >= 0xD800 && high <= 0xDFFF) || high > 0x10FFFF) {
        i = k;
        return kReplacement;
      }
    }
  }
  i = k;
  return cp;
}
}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = decode_one(utf8, i);
    if (cp >= 0x10000) {
      // U+1F600 leaves v = 0xF600, which splits into D83D and DE00.
      const char32_t v = cp - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size());
  for (size_t i = 0; i < utf16.size(); ++i) {
    char32_t cp = utf16[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = kReplacement;
    }
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }
  return out;
}

}  // namespace K4Engine
