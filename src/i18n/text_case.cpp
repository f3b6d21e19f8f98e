#include "i18n/text_case.h"

#include <cstdint>
#include <functional>

#include "engine/base/utf.h"

namespace kel::i18n {

char16_t lower_unit(char16_t u) {
  if (u < 0x80) return (u >= 'A' && u <= 'Z') ? static_cast<char16_t>(u + 0x20) : u;
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<char16_t>(u + 0x20);
  // Latin Extended-A: capitals at even places, then small; a few runs are odd-paired.
  // İ keeps its case: its small form is an ASCII letter, and a non-ASCII unit never lowers to ASCII here.
  if (u == 0x130) return u;
  if (u >= 0x100 && u <= 0x137) return (u % 2 == 0) ? static_cast<char16_t>(u + 1) : u;
  if (u >= 0x139 && u <= 0x148) return (u % 2 == 1) ? static_cast<char16_t>(u + 1) : u;
  if (u >= 0x14A && u <= 0x177) return (u % 2 == 0) ? static_cast<char16_t>(u + 1) : u;
  if (u == 0x178) return 0xFF;
  if (u >= 0x179 && u <= 0x17E) return (u % 2 == 1) ? static_cast<char16_t>(u + 1) : u;
  // Greek capitals (the gap at U+03A2 has no letter).
  if (u >= 0x391 && u <= 0x3AB && u != 0x3A2) return static_cast<char16_t>(u + 0x20);
  // Cyrillic: Ѐ..Џ, then А..Я.
  if (u >= 0x400 && u <= 0x40F) return static_cast<char16_t>(u + 0x50);
  if (u >= 0x410 && u <= 0x42F) return static_cast<char16_t>(u + 0x20);
  // Full-width Latin capitals.
  if (u >= 0xFF21 && u <= 0xFF3A) return static_cast<char16_t>(u + 0x20);
  return u;
}

std::u16string lower_utf16(std::u16string_view text) {
  std::u16string out(text);
  for (auto& u : out) u = lower_unit(u);
  return out;
}

std::string lower_utf8(std::string_view text) {
  bool ascii = true;
  for (unsigned char c : text) ascii = ascii && c < 0x80;
  if (ascii) {
    std::string out(text);
    for (auto& c : out) c = static_cast<char>(lower_unit(static_cast<char16_t>(static_cast<unsigned char>(c))));
    return out;
  }
  return engine::utf16_to_utf8(lower_utf16(engine::utf8_to_utf16(text)));
}

namespace {
bool is_ascii(std::string_view s) {
  for (unsigned char c : s) {
    if (c >= 0x80) return false;
  }
  return true;
}
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 0x20) : c; }
}  // namespace

size_t CaseInsensitiveHash::operator()(std::string_view key) const {
  // FNV-1a over the lower-cased bytes; keys are nearly always ASCII and hash without a copy.
  if (!is_ascii(key)) return std::hash<std::string>{}(lower_utf8(key));
  uint64_t h = 1469598103934665603ull;
  for (char c : key) {
    h ^= static_cast<unsigned char>(ascii_lower(c));
    h *= 1099511628211ull;
  }
  return static_cast<size_t>(h);
}

bool CaseInsensitiveEqual::operator()(std::string_view a, std::string_view b) const {
  if (a == b) return true;
  if (is_ascii(a) && is_ascii(b)) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
    }
    return true;
  }
  return lower_utf8(a) == lower_utf8(b);
}

}  // namespace kel::i18n
