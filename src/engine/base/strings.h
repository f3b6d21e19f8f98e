// Byte-string helpers the whole tree shares: ASCII case folding and comparison (never the
// locale's), trimming, lower-case hex and percent-encoding for URLs and form bodies.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// Only A-Z change; every other byte, UTF-8 ones included, stays as it is.
constexpr char ascii_to_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
inline void ascii_lower_in_place(std::string& s) {
  for (char& c : s) c = ascii_to_lower(c);
}
inline std::string ascii_lower(std::string_view s) {
  std::string out(s);
  ascii_lower_in_place(out);
  return out;
}
bool ascii_iequals(std::string_view a, std::string_view b);
bool ascii_istarts_with(std::string_view s, std::string_view prefix);
bool ascii_iends_with(std::string_view s, std::string_view suffix);

// Blanks and line ends: what lines of text and header fields are trimmed of.
inline constexpr std::string_view kBlanks = " \t\r\n";
// What std::isspace counts in the C locale: kBlanks with vertical tab and form feed.
inline constexpr std::string_view kAsciiSpaces = " \t\n\v\f\r";
// `s` without the leading and trailing characters that are in `chars`.
std::string_view trim(std::string_view s, std::string_view chars = kBlanks);

inline constexpr std::string_view kHexDigits = "0123456789abcdef";
// Two lower-case hex digits per byte, high nibble first.
std::string to_hex(std::span<const uint8_t> bytes);
inline std::string to_hex(std::string_view bytes) {
  return to_hex({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}

// Percent-encoding: the unreserved characters (A-Z a-z 0-9 - . _ ~) stay, every other byte becomes
// %XX with upper-case digits, a space too (form bodies included: never '+'). Paths keep their '/'.
enum class Slash { Encode, Keep };
std::string percent_encode(std::string_view text, Slash slash = Slash::Encode);

}  // namespace engine
