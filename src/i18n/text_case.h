// Lower-casing of player and key texts, one UTF-16 unit at a time (a unit's lower case is again
// one unit, so positions keep their meaning): ASCII, Latin-1, Latin Extended-A, Greek and
// Cyrillic capitals map to their small letters; every other unit is its own lower case.
#pragma once

#include <string>
#include <string_view>

namespace kel::i18n {

char16_t lower_unit(char16_t unit);
std::u16string lower_utf16(std::u16string_view text);
// The same on UTF-8 text (malformed bytes become U+FFFD).
std::string lower_utf8(std::string_view text);

// Hash and equality of UTF-8 keys compared unit by unit ignoring case, for maps of keys.
struct CaseInsensitiveHash {
  using is_transparent = void;
  size_t operator()(std::string_view key) const;
};
struct CaseInsensitiveEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const;
};

}  // namespace kel::i18n
