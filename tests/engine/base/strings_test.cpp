// The shared byte-string helpers: ASCII case, trimming, hex and percent-encoding.
#include "engine/base/strings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the copying and the in-place form over the same rows, so the two cannot drift apart.
TEST(Strings, LowerCaseChangesOnlyAsciiLetters) {
  struct Case {
    std::string in, out;
  };
  // The first row uses the neighbours of the letter ranges: @ and [ around A-Z, ` and { around
  // a-z. A bound off by one, or setting bit 0x20 on every byte, would turn @ into `.
  const Case cases[] = {
      {"AbC-Z@[`{09", "abc-z@[`{09"},
      {"ÉCOLE", "École"},  // UTF-8 bytes stay as they are
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::ascii_lower(c.in), c.out) << c.in;
    std::string in_place = c.in;
    engine::ascii_lower_in_place(in_place);
    EXPECT_EQ(in_place, c.out) << c.in;
  }
}

TEST(Strings, ComparisonsIgnoreOnlyAsciiCase) {
  struct Case {
    std::string_view a, b;
    bool equal, starts, ends;
  };
  // The second string is the prefix or suffix looked for in the first. One longer than the text,
  // as in "ab" against "abc", matches nothing; an empty one matches an empty text.
  const Case cases[] = {
      {"Content-Type", "content-type", true, true, true},
      {"FILE:///x", "file://", false, true, false},
      {"photo.PNG", ".png", false, false, true},
      {"é", "É", false, false, false},
      {"ab", "abc", false, false, false},
      {"", "", true, true, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engine::ascii_iequals(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(engine::ascii_istarts_with(c.a, c.b), c.starts) << c.a << " / " << c.b;
    EXPECT_EQ(engine::ascii_iends_with(c.a, c.b), c.ends) << c.a << " / " << c.b;
  }
}

TEST(Strings, TrimTakesTheGivenCharactersFromBothEnds) {
  struct Case {
    std::string_view in, chars, out;
  };
  // The two "\v 12 \f" rows differ only in the set: kBlanks lacks \v and \f, so trimming stops at
  // once and the inner spaces stay too.
  const Case cases[] = {
      {" \t value \r\n", engine::kBlanks, "value"},
      {"a b", engine::kBlanks, "a b"},
      {" \t\r\n", engine::kBlanks, ""},
      {"\v 12 \f", engine::kBlanks, "\v 12 \f"},
      {"\v 12 \f", engine::kAsciiSpaces, "12"},
      {"", engine::kBlanks, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::trim(c.in, c.chars), c.out) << c.in;
}

TEST(Strings, HexIsTwoLowerCaseDigitsPerByte) {
  // 0x0F must keep its leading zero, or the digits could no longer be split back into bytes.
  EXPECT_EQ(engine::to_hex(std::vector<uint8_t>{0x00, 0x0F, 0xA0, 0xFF}), "000fa0ff");
  EXPECT_EQ(engine::to_hex(std::string_view("Az")), "417a");
  EXPECT_EQ(engine::to_hex(std::vector<uint8_t>{}), "");
}

TEST(Strings, PercentEncodingKeepsUnreservedCharactersAndOptionallySlashes) {
  struct Case {
    std::string_view in;
    engine::Slash slash;
    std::string out;
  };
  // A space becomes %20 and a plus %2B, so neither depends on the form convention of + for a
  // space. Encoding goes byte by byte: é is C3 A9 in UTF-8 and gives two escapes.
  const Case cases[] = {
      {"AZaz09-._~", engine::Slash::Encode, "AZaz09-._~"},
      {"a b&c=d+e", engine::Slash::Encode, "a%20b%26c%3Dd%2Be"},
      {"dir/file name.txt", engine::Slash::Encode, "dir%2Ffile%20name.txt"},
      {"dir/file name.txt", engine::Slash::Keep, "dir/file%20name.txt"},
      {"é\x7F", engine::Slash::Keep, "%C3%A9%7F"},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::percent_encode(c.in, c.slash), c.out) << c.in;
}

}  // namespace
