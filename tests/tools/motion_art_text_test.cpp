// The art text format of kel motion build: what it makes, and errors with their line and column.
#include <gtest/gtest.h>

#include "ascii/motion_pro_helper.h"
#include "motion/art_text.h"
#include "motion/motion_text.h"
#include "motion/motion_writer.h"

using namespace kel::motion;

namespace {

// Idle's delay and pivot stand on the clip line, so its first frame takes them over while the
// second sets its own. The second glyph row is one cell wider than the first and its colour row is
// two keys short, which gives a ragged frame and glyphs without a key. Atk has a frame with no
// rows and no attributes.
const char* const kSlime = R"(# A slime.
color g 33cc33
color w FFFFFF
default-color AAAAAA

clip Idle delay=120 pivot=2,1
  frame
  | _ |
  |(o▓)|
  :gg  :
  :gw:
  frame delay=50 pivot=-1,0 event={"action": 0, "note": "a b"}
  ||x|

clip Atk
frame
)";

}  // namespace

TEST(MotionArtText, MakesClipsFramesAndCells) {
  const ArtParse parsed = ParseArtText(kSlime);
  ASSERT_FALSE(parsed.error) << parsed.error->line << ":" << parsed.error->column << " " << parsed.error->message;
  const Art& art = parsed.art;
  ASSERT_EQ(art.clips.size(), 2u);
  EXPECT_EQ(art.clips[0].name, "Idle");
  ASSERT_EQ(art.clips[0].frames.size(), 2u);
  const ArtFrame& f0 = art.clips[0].frames[0];
  EXPECT_EQ(f0.delay, 120);
  EXPECT_EQ(f0.pivotX, 2);
  EXPECT_EQ(f0.pivotY, 1);
  // The width is that of the widest row: ' _ ' has three characters and '(o▓)' four, so 4.
  EXPECT_EQ(f0.width, 4);
  EXPECT_EQ(f0.height, 2);
  EXPECT_TRUE(f0.event.empty());
  // Blanks are empty cells; the dark shade is a cell; colours by key, else the default.
  struct Cell {
    // Cells come row by row, left to right. In the first row the key at x=1 is 'g', so '_' gets
    // 33CC33, upper-cased from the source's 33cc33. The keys 'gw' reach only '(' and 'o'; the two
    // glyphs after them fall back to the default AAAAAA.
    int x, y;
    char16_t glyph;
    const char* color;
  } const expected[] = {{1, 0, u'_', "33CC33"},
                        {0, 1, u'(', "33CC33"},
                        {1, 1, u'o', "FFFFFF"},
                        {2, 1, u'\u2593', "AAAAAA"},
                        {3, 1, u')', "AAAAAA"}};
  ASSERT_EQ(f0.cells.size(), std::size(expected));
  for (size_t i = 0; i < f0.cells.size(); ++i) {
    EXPECT_EQ(f0.cells[i].x, expected[i].x) << i;
    EXPECT_EQ(f0.cells[i].y, expected[i].y) << i;
    EXPECT_EQ(f0.cells[i].glyph, expected[i].glyph) << i;
    EXPECT_EQ(f0.cells[i].color, expected[i].color) << i;
  }
  const ArtFrame& f1 = art.clips[0].frames[1];
  EXPECT_EQ(f1.delay, 50);
  EXPECT_EQ(f1.pivotX, -1);
  EXPECT_EQ(f1.event, R"({"action": 0, "note": "a b"})");
  ASSERT_EQ(f1.cells.size(), 2u);  // a bar inside a row is a glyph
  EXPECT_EQ(f1.cells[0].glyph, u'|');
  ASSERT_EQ(art.clips[1].frames.size(), 1u);
  EXPECT_TRUE(art.clips[1].frames[0].cells.empty());
  // Neither Atk nor its frame sets a delay: the built-in 100 applies, not the 120 of the clip
  // before.
  EXPECT_EQ(art.clips[1].frames[0].delay, 100);
}

// Compares the bytes of two builds rather than the texts, because the printed form may use other
// colour keys and spell out inherited attributes and still mean the same motion.
TEST(MotionArtText, WrittenReadAndPrintedItBuildsTheSameBytesAgain) {
  const ArtParse parsed = ParseArtText(kSlime);
  ASSERT_FALSE(parsed.error);
  const std::vector<uint8_t> bytes = WriteMotion(parsed.art);
  const MotionProRef motion = MotionProHelper::FromBytes(bytes);
  ASSERT_TRUE(motion);
  EXPECT_EQ(motion->clips()->Get(0)->length(), 2);
  const auto* e = motion->clips()->Get(0)->frames()->Get(0)->elements()->Get(0);
  EXPECT_EQ(e->value(), '_');
  EXPECT_EQ(e->color()->size(), 6u);
  EXPECT_EQ(e->color()->Get(2), 'C');
  const std::string printed = ArtAsText(ReadMotion(*motion));
  const ArtParse again = ParseArtText(printed);
  ASSERT_FALSE(again.error) << printed;
  EXPECT_EQ(WriteMotion(again.art), bytes) << printed;
}

TEST(MotionArtText, ErrorsNameTheLineAndColumn) {
  // message is a part of the expected text, not the whole. Lines and columns count from 1. In
  // 'color a 12345G' the digits start at column 9, so the 'G' is at 14. A missing end bar is
  // reported one past the end: '  |abc' has six characters, so 7.
  struct Case {
    const char* text;
    int line, column;
    const char* message;
  } const cases[] = {
      {"", 1, 1, "no clips"},
      {"frame\n", 1, 1, "a frame outside a clip"},
      {"clip A\n|ab|\n", 2, 1, "a glyph row outside a frame"},
      {"clip A\nframe\n  |abc\n", 3, 7, "does not end with '|'"},
      {"clip A\nframe\n|a\tb|\n", 3, 3, "a tab cannot be a cell"},
      {"clip A\nframe\n|a\xff|\n", 3, 3, "not UTF-8"},
      {"clip A\nframe\n|a\xF0\x9F\x98\x80|\n", 3, 3, "outside the Basic Multilingual Plane"},
      {"clip A\nframe\n|ab|\n:aq:\n", 4, 2, "the colour key 'a' is not declared"},
      {"color a 123456\nclip A\nframe\n|ab|\n:aq:\n", 5, 3, "the colour key 'q' is not declared"},
      {"clip A\nframe\n|a|\n:a:\n:b:\n", 5, 1, "more colour rows than glyph rows"},
      {"color a 12345G\n", 1, 14, "'G' is not a hexadecimal digit"},
      {"color a 1234\n", 1, 9, "six hexadecimal digits"},
      {"color ab 123456\n", 1, 7, "one character"},
      {"clip A\nframe delay=-3\n", 2, 13, "delay= needs a whole number"},
      {"clip A\nframe pivot=1\n", 2, 13, "pivot= needs two whole numbers"},
      {"clip A\nframe size=3\n", 2, 7, "unknown attribute 'size=3'"},
      {"clip A\nframe event=\n", 2, 13, "event= needs a JSON object"},
      {"clip A\nframe event={\"action\": \"hit\"}\n", 2, 13, "not a JSON object with an integer \"action\""},
      {"clip A event={}\n", 1, 8, "unknown attribute"},
      {"clip\n", 1, 1, "expected 'clip NAME"},
      {"clip A\nframes\n", 2, 1, "unknown line 'frames'"},
  };
  for (const auto& c : cases) {
    const ArtParse parsed = ParseArtText(c.text);
    // The checks below dereference the error, so a text that parses must end the test.
    ASSERT_TRUE(parsed.error) << c.text;
    EXPECT_EQ(parsed.error->line, c.line) << c.text;
    EXPECT_EQ(parsed.error->column, c.column) << c.text << " -> " << parsed.error->message;
    EXPECT_NE(parsed.error->message.find(c.message), std::string::npos) << c.text << " -> " << parsed.error->message;
    // A failed parse hands back no clips, even when a clip and a frame came before the bad line.
    EXPECT_TRUE(parsed.art.clips.empty());
  }
}

TEST(MotionArtText, ColumnsCountCharactersNotBytes) {
  const ArtParse parsed = ParseArtText("color \u00e9 123456\nclip A\nframe\n|ab\u2593x|\n:\u00e9\u00e9 q:\n");
  ASSERT_TRUE(parsed.error);
  EXPECT_EQ(parsed.error->line, 5);
  EXPECT_EQ(parsed.error->column, 5);  // two-byte keys before it count one column each
}
