// The one UTF-8 decoder, case by case: well-formed sequences, and how many U+FFFD each kind of
// ill-formed input gives (one per maximal ill-formed subpart, as in Unicode's table 3-8).
#include "engine/base/utf.h"

#include <gtest/gtest.h>

#include <string>

#include "net/qn_utf8_encoding.h"
#include "util/string_helper.h"

namespace {

constexpr char16_t R = u'\uFFFD';

struct DecodeCase {
  const char* name;
  std::string utf8;
  std::u16string utf16;
};
const DecodeCase kWellFormed[] = {
    // One to four bytes, at the edges of each length.
    {"one byte", "A\x7F", u"A\x7F"},
    {"two bytes", "\xC2\x80\xDF\xBF", u"\u0080\u07FF"},
    {"three bytes", "\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBF", u"\u0800\u20AC\uFFFF"},
    {"around the surrogates", "\xED\x9F\xBF\xEE\x80\x80", u"\uD7FF\uE000"},
    {"four bytes", "\xF0\x90\x80\x80\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF", u"\U00010000\U0001F600\U0010FFFF"},
    {"a replacement character as such", "\xEF\xBF\xBD", {R}},
};
const DecodeCase kIllFormed[] = {
    // Overlong forms: the lead byte cannot start them (C0, C1) or the second byte is out of its
    // range (E0 80, F0 80), so every byte is a subpart of its own.
    {"overlong NUL in two", "\xC0\x80", {R, R}},
    {"overlong slash", "\xC1\xAF", {R, R}},
    {"overlong in three", "\xE0\x80\x80", {R, R, R}},
    {"overlong in three, highest", "\xE0\x9F\xBF", {R, R, R}},
    {"overlong in four", "\xF0\x80\x80\x80", {R, R, R, R}},
    {"overlong in four, highest", "\xF0\x8F\xBF\xBF", {R, R, R, R}},
    // Encoded surrogates: ED is followed by 80-9F only.
    {"high surrogate", "\xED\xA0\x80", {R, R, R}},
    {"low surrogate", "\xED\xBF\xBF", {R, R, R}},
    {"surrogate pair in six bytes", "\xED\xA0\xBD\xED\xB8\x80", {R, R, R, R, R, R}},
    // Cut short: the bytes so far are one subpart.
    {"three bytes cut at the end", "\xE2\x82", {R}},
    {"four bytes cut before ASCII",
     "\xF0\x9F\x98"
     "A",
     {R, u'A'}},
    {"two bytes cut before ASCII",
     "\xC3"
     "A",
     {R, u'A'}},
    {"three bytes cut before a lead", "\xE2\x82\xE2\x82\xAC", {R, u'\u20AC'}},
    {"lead byte alone at the end", "a\xF0", {u'a', R}},
    // Out of range: past U+10FFFF, and bytes that never start a sequence.
    {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
    {"F5 lead", "\xF5\x80\x80\x80", {R, R, R, R}},
    {"F8 to FF", "\xF8\xF9\xFA\xFB\xFC\xFD\xFE\xFF", {R, R, R, R, R, R, R, R}},
    // Lone continuation bytes, one replacement each.
    {"lone continuation",
     "a\x80"
     "b",
     {u'a', R, u'b'}},
    {"run of continuations", "\x80\xBF\x80", {R, R, R}},
    {"continuation after a complete sequence", "\xC3\xA9\xA9", {u'\u00E9', R}},
    // Unicode's own example of table 3-8: 61 F1 80 80 E1 80 C2 62 80 63 80 BF 64.
    {"table 3-8 example",
     "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
     {u'a', R, R, R, u'b', R, u'c', R, R, u'd'}},
};

void expect_decodes(const DecodeCase& c, bool well_formed) {
  EXPECT_EQ(engine::utf8_to_utf16(c.utf8), c.utf16) << c.name;
  EXPECT_EQ(engine::is_valid_utf8(c.utf8), well_formed) << c.name;
  // The wire's and the scripts' views agree with it: the same replacements, the same count of
  // 16-bit characters.
  EXPECT_EQ(QNBasicProtocolPack::QNUtf8Encoding().GetBytes(c.utf8), engine::utf16_to_utf8(c.utf16)) << c.name;
  EXPECT_EQ(StringHelper::ToIntArray(c.utf8).size(), c.utf16.size()) << c.name;
}

TEST(Utf8Decoder, DecodesWellFormedSequencesOfOneToFourBytes) {
  for (const auto& c : kWellFormed) expect_decodes(c, true);
}

TEST(Utf8Decoder, GivesOneReplacementPerMaximalIllFormedSubpart) {
  for (const auto& c : kIllFormed) expect_decodes(c, false);
}

struct EncodeCase {
  const char* name;
  std::u16string utf16;
  std::string utf8;
};
const EncodeCase kEncodeCases[] = {
    {"one to three bytes", u"A\u00E9\u20AC", "A\xC3\xA9\xE2\x82\xAC"},
    {"a pair is four bytes", u"\U0001F600", "\xF0\x9F\x98\x80"},
    {"lone high surrogate", {0xD83D, u'x'}, "\xEF\xBF\xBDx"},
    {"lone low surrogate", {0xDE00}, "\xEF\xBF\xBD"},
    {"pair in the wrong order", {0xDE00, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
};

// The validator skips ASCII eight bytes at a time and then byte by byte: a bad byte or a good
// sequence at every position around those steps, and at the end, must still be seen.
TEST(Utf8Validator, SeesEverySequenceWhereverItStandsInASCII) {
  const std::string_view kInserts[][2] = {
      {"\x80", "bad"},      {"\xC3", "bad"},          {"\xED\xA0\x80", "bad"},      {"\xF4\x90\x80\x80", "bad"},
      {"\xC3\xA9", "good"}, {"\xE2\x82\xAC", "good"}, {"\xF0\x9F\x98\x80", "good"},
  };
  for (std::size_t length = 0; length <= 20; ++length) {
    for (std::size_t at = 0; at <= length; ++at) {
      for (const auto& insert : kInserts) {
        std::string text(length, 'a');
        text.insert(at, insert[0]);
        EXPECT_EQ(engine::is_valid_utf8(text), insert[1] == "good") << insert[1] << " at " << at << " of " << length;
      }
    }
    EXPECT_TRUE(engine::is_valid_utf8(std::string(length, 'a')));
  }
}

TEST(Utf8Encoder, WritesPairsAsOneCodePointAndLoneSurrogatesAsReplacements) {
  for (const auto& c : kEncodeCases) {
    EXPECT_EQ(engine::utf16_to_utf8(c.utf16), c.utf8) << c.name;
  }
}

}  // namespace
