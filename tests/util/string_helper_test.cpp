// String helpers: null-skipping concatenation, placeholders, replacement, MD5, character codes.
#include "util/string_helper.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "engine/base/utf.h"

namespace {

// Empty optionals and null pointers of each kind add nothing, while a pointer to a string adds its
// text. In the long call the parts left are "a", "k", "3", "True" and "c", with the bool written
// with a capital letter.
TEST(StringHelper, ContactSkipsNulls) {
  const std::optional<std::string> none;
  const std::string* null_text = nullptr;
  const char* null_chars = nullptr;
  const std::string kept = "k";
  EXPECT_EQ(StringHelper::Contact("a", none, "b"), "ab");
  EXPECT_EQ(StringHelper::Contact("a", nullptr, null_text, null_chars, &kept, 3, true, 'c'), "ak3Truec");
  EXPECT_EQ(StringHelper::Contact(), "");
  EXPECT_EQ(StringHelper::Contact(std::optional<int>(5)), "5");
  const std::vector<std::optional<std::string>> list{"x", std::nullopt, "y"};
  EXPECT_EQ(StringHelper::Contact(list), "xy");
  // The shared buffer starts empty for every call.
  EXPECT_EQ(StringHelper::Contact("z"), "z");
}

// A placeholder may repeat and may come in any order. In the array form {2} has no element in a
// list of two, so it stays in the text as it is.
TEST(StringHelper, FormatFillsNumberedPlaceholders) {
  EXPECT_EQ(StringHelper::Format("{1}-{0}", "a", "b"), "b-a");
  EXPECT_EQ(StringHelper::Fmt("{0}{0}", 7), "77");
  const std::vector<std::string> array{"x", "y"};
  EXPECT_EQ(StringHelper::FormatArray("{0}+{1}={2}", array), "x+y={2}");
}

// The index counts UTF-16 units. The unit at that place is taken out and the whole replacement
// goes in, so an empty replacement simply deletes it.
TEST(StringHelper, ReplaceExReplacesOneCharacter) {
  struct Case {
    const char* content;
    int index;
    const char* replace;
    const char* expected;
  };
  // The expected text of the last case is split into two literals because a "b" straight after
  // \xBD would be read as one more hex digit.
  const Case cases[] = {
      {"abc", 1, "XY", "aXYc"},  // three characters become four
      {"abc", 0, "", "bc"},
      {"abc", 2, "z", "abz"},
      {"日本語", 1, "-", "日-語"},  // characters, not bytes
      // Index 1 is the high half of a surrogate pair; the low half left alone cannot stand in
      // UTF-8 and becomes U+FFFD.
      {"a😀b", 1, "?",
       "a?\xEF\xBF\xBD"
       "b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StringHelper::ReplaceEx(c.content, c.index, c.replace), c.expected) << c.content << " @" << c.index;
  }
  // Valid indices run from 0 to length - 1, so 3 is already outside "abc".
  EXPECT_THROW(StringHelper::ReplaceEx("abc", 3, "x"), std::out_of_range);
  EXPECT_THROW(StringHelper::ReplaceEx("abc", -1, "x"), std::out_of_range);
}

// In "aaa" the first two letters match and become "b". The search goes on behind them, finds a
// single "a" and leaves it, which gives "ba". An empty search text is refused with an exception.
TEST(StringHelper, ReplaceEveryOccurrence) {
  EXPECT_EQ(StringHelper::Replace("a.b.c", ".", "::"), "a::b::c");
  EXPECT_EQ(StringHelper::Replace("aaa", "aa", "b"), "ba");  // left to right, no overlap
  EXPECT_EQ(StringHelper::Replace("abc", "x", "y"), "abc");
  EXPECT_EQ(StringHelper::Replace("", "x", "y"), "");
  EXPECT_THROW(StringHelper::Replace("abc", "", "y"), std::invalid_argument);
}

// The 16 digest bytes are written as two lower-case hex digits each, leading zeros kept, as the
// digest of "a" shows. The 62-character text needs a second 64-byte block for its padding alone,
// and the 80-digit one fills more than a block with data.
TEST(StringHelper, ToMD5x2FollowsRfc1321) {
  // The test suite of RFC 1321, appendix A.5, and a UTF-8 text.
  const std::pair<const char*, const char*> cases[] = {
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      {"中文", "a7bac2239fcdcb3a067903d8077c4a07"},
  };
  for (const auto& [text, digest] : cases) {
    const std::string md5 = StringHelper::ToMD5x2(text);
    EXPECT_EQ(md5.size(), 32u);
    EXPECT_EQ(md5, digest) << text;
  }
}

// Characters above U+FFFF give two codes. For U+1F600, subtracting 0x10000 leaves 0xF600, whose
// upper ten bits 0x3D give 0xD83D and whose lower ten bits 0x200 give 0xDE00.
TEST(StringHelper, ToIntArrayGivesSixteenBitCodes) {
  EXPECT_EQ(StringHelper::ToIntArray("Az"), (std::vector<int32_t>{65, 122}));
  EXPECT_EQ(StringHelper::ToIntArray("é中"), (std::vector<int32_t>{0xE9, 0x4E2D}));
  EXPECT_EQ(StringHelper::ToIntArray("😀"), (std::vector<int32_t>{0xD83D, 0xDE00}));
  EXPECT_TRUE(StringHelper::ToIntArray("").empty());
}

TEST(Utf16, MalformedUtf8BecomesReplacementCharacters) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  };
  // A sequence that starts well and is cut off counts as one error, so E4 B8 gives one
  // replacement. Where the second byte can't follow the first, each byte counts alone: ED allows
  // only 80 to 9F next, so ED A0 80 gives three.
  const Case cases[] = {
      {"stray continuation byte",
       "a\x80"
       "b",
       u"a\uFFFDb"},
      {"cut-off sequence", "\xE4\xB8", u"\uFFFD"},
      {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::utf8_to_utf16(c.utf8), c.utf16) << c.name;
  EXPECT_EQ(engine::utf16_to_utf8(engine::utf8_to_utf16("ok 日本 😀")), "ok 日本 😀");
}

}  // namespace
