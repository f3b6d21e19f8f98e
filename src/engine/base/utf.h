// The one UTF-8 decoder and the UTF-8 / UTF-16 conversions built on it, for the UI's text, the
// scripts' string helpers and the wire's strings alike. Ill-formed input never stops a
// conversion: each maximal ill-formed subpart becomes one U+FFFD (Unicode's "substitution of
// maximal subparts": E0 80 80 is three replacements, E2 82 cut short is one, ED A0 80, an encoded
// surrogate, is three). Because every caller shares this rule, a text counts the same number of
// UTF-16 code units in a UI label, in the scripts' string helpers and after a trip over the wire.
// An unpaired surrogate becomes U+FFFD on the way back to UTF-8.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace engine {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;
inline constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

// What starts at one position of a UTF-8 text: a well-formed sequence and its code point, or a
// maximal ill-formed subpart (at least one byte) and U+FFFD.
struct Utf8Sequence {
  char32_t code_point;
  uint32_t length;
  bool well_formed;
};

// Decodes the sequence at s[i] (i < s.size()). The second byte's range depends on the first (no
// overlong forms, no surrogates, nothing past U+10FFFF); the subpart ends at the first byte that
// cannot continue the sequence, which then starts the next one.
inline Utf8Sequence decode_utf8(std::string_view s, size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  if (lead < 0x80) return {lead, 1, true};
  uint32_t need;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    need = 2, cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    need = 3, cp = lead & 0x0F;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    need = 4, cp = lead & 0x07;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return {kReplacementCharacter, 1, false};
  }
  for (uint32_t k = 1; k < need; ++k) {
    if (i + k >= s.size()) return {kReplacementCharacter, k, false};
    const auto c = static_cast<unsigned char>(s[i + k]);
    if (c < lo || c > hi) return {kReplacementCharacter, k, false};
    cp = (cp << 6) | (c & 0x3F);
    lo = 0x80, hi = 0xBF;
  }
  return {cp, need, true};
}

// Decodes one code point from `s` at `i` (i < s.size()), advancing `i` past it; U+FFFD for a
// maximal ill-formed subpart.
inline char32_t next_utf8(std::string_view s, size_t& i) {
  const Utf8Sequence seq = decode_utf8(s, i);
  i += seq.length;
  return seq.code_point;
}

// True when `s` from `i` on is well-formed UTF-8 (`i` at the start of a sequence).
bool is_valid_utf8_from(std::string_view s, size_t i);
// True when `s` is well-formed UTF-8. The ASCII prefix is skipped inline, eight bytes at a time:
// most texts (a message's names, a label's markup) are ASCII and short, and then nothing is called.
inline bool is_valid_utf8(std::string_view s) {
  const size_t n = s.size();
  size_t i = 0;
  while (i + 8 <= n) {
    uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    if (word & 0x8080808080808080ull) return is_valid_utf8_from(s, i);
    i += 8;
  }
  for (; i < n; ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80) return is_valid_utf8_from(s, i);
  return true;
}
// `s` with each maximal ill-formed subpart replaced by U+FFFD; well-formed text comes back as it is.
std::string to_valid_utf8(std::string_view s);

// Appends the UTF-8 form of `cp` (U+FFFD for surrogates and values past U+10FFFF).
inline void append_utf8(std::string& out, char32_t cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacementCharacter;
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

std::u16string utf8_to_utf16(std::string_view utf8);
std::string utf16_to_utf8(std::u16string_view utf16);

}  // namespace engine
