/*
 * Compares, trims and encodes text byte by byte. The prefix and suffix tests cut a slice of the
 * right length and leave the comparison to ascii_iequals, so case folding has one definition. trim
 * returns a view into its argument, which must outlive the result.
 */
#include "engine/base/strings.h"

#include <algorithm>

namespace engine {

namespace {
bool same_ignoring_case(char a, char b) { return ascii_to_lower(a) == ascii_to_lower(b); }
}  // namespace

bool ascii_iequals(std::string_view a, std::string_view b) {
  // The sizes are compared first because this form of std::equal would read past the end of a
  // shorter b.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same_ignoring_case);
}

bool ascii_istarts_with(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && ascii_iequals(s.substr(0, prefix.size()), prefix);
}

bool ascii_iends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && ascii_iequals(s.substr(s.size() - suffix.size()), suffix);
}

std::string_view trim(std::string_view s, std::string_view chars) {
  const size_t begin = s.find_first_not_of(chars);
  if (begin == std::string_view::npos) return {};
  // Some character outside chars exists by now, so the second search succeeds. For two blanks,
  // "ab" and a blank, begin is 2, the last match 3 and the length 2.
  return s.substr(begin, s.find_last_not_of(chars) - begin + 1);
}

std::string to_hex(std::span<const uint8_t> bytes) {
  std::string out(bytes.size() * 2, '0');
  for (size_t i = 0; i < bytes.size(); ++i) {
    out[2 * i] = kHexDigits[bytes[i] >> 4];
    out[2 * i + 1] = kHexDigits[bytes[i] & 0xF];
  }
  return out;
}

std::string percent_encode(std::string_view text, Slash slash) {
  static constexpr char kUpperHex[] = "0123456789ABCDEF";
  const auto unreserved = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
  };
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (unreserved(c) || (slash == Slash::Keep && c == '/')) {
      out.push_back(c);
    } else {
      // char may be signed, and a negative value would index before the digit table; as unsigned,
      // byte 0xC3 becomes %C3.
      const auto b = static_cast<uint8_t>(c);
      out.push_back('%');
      out.push_back(kUpperHex[b >> 4]);
      out.push_back(kUpperHex[b & 0xF]);
    }
  }
  return out;
}

}  // namespace engine
