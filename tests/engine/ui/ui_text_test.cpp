// The text label's layout: one glyph per cell, rich-text colours, the renderer's grid of
// 16-code-unit cells, wrapping, alignment, and code units that take no single cell.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/base/utf.h"
#include "engine/content/font_asset.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"

namespace {

using engine::Color32;
using engine::TextLayout;
using engine::TextSettings;

constexpr Color32 kWhite{255, 255, 255, 255};

TextSettings box(int columns, int rows) {
  TextSettings s;
  s.color = kWhite;
  s.columns = columns;
  s.rows = rows;
  return s;
}

// The laid-out text as lines of glyphs ('.' for an empty cell), `columns` x `rows`.
std::vector<std::string> picture(const TextLayout& layout, int columns, int rows) {
  std::vector<std::string> lines(rows, std::string(columns, '.'));
  for (const auto& g : layout.glyphs()) {
    if (g.row < 0 || g.row >= rows || g.column < 0 || g.column >= columns) continue;
    std::string glyph;
    engine::append_utf8(glyph, g.glyph);
    lines[g.row].replace(g.column, 1, glyph.size() == 1 ? glyph : "#");
  }
  return lines;
}

TextLayout lay(std::string_view utf8, const TextSettings& s) {
  TextLayout t;
  const std::u16string u = engine::utf8_to_utf16(utf8);
  t.layout(std::span<const char16_t>(u.data(), u.size()), s);
  return t;
}

Color32 color_at(const TextLayout& t, int column, int row) {
  for (const auto& g : t.glyphs()) {
    if (g.column == column && g.row == row) return g.color;
  }
  ADD_FAILURE() << "no glyph at " << column << "," << row;
  return {};
}

TEST(UiText, ColourTagsColourExactlyTheirGlyphs) {
  const TextLayout t = lay("ab<color=#FF0000>cd<color=#00FF00>e</color>f</color>g", box(10, 1));
  EXPECT_EQ(picture(t, 10, 1)[0], "abcdefg...");
  const Color32 red{255, 0, 0, 255}, green{0, 255, 0, 255};
  const Color32 want[] = {kWhite, kWhite, red, red, green, red, kWhite};
  for (int x = 0; x < 7; ++x) EXPECT_EQ(color_at(t, x, 0), want[x]) << "column " << x;
}

struct TagCase {
  const char* text;
  const char* shown;
  Color32 first;  // colour of the first glyph shown
};
const TagCase kTags[] = {
    {"<color=#0000FF>x", "x", {0, 0, 255, 255}},
    {"<#00FF00>x", "x", {0, 255, 0, 255}},
    {"<color=\"#123\">x", "x", {0x11, 0x22, 0x33, 255}},
    {"<color=#FF000080>x", "x", {255, 0, 0, 128}},
    {"<color=red>x", "x", {255, 0, 0, 255}},
    {"<COLOR=#00FF00>x", "x", {0, 255, 0, 255}},
    {"<b>x</b>", "x", kWhite},
    {"<size=20>x</size>", "x", kWhite},
    {"</color>x", "x", kWhite},                        // a closing tag with nothing open
    {"<color=#GG0000>x", "<color=#GG0000>x", kWhite},  // malformed: shown as written
    {"<unknown>x", "<unknown>x", kWhite},
    {"a<b", "a<b", kWhite},
    {"<>x", "<>x", kWhite},
};

TEST(UiText, TagsAreReadOrShownAsWritten) {
  for (const auto& c : kTags) {
    const TextLayout t = lay(c.text, box(30, 1));
    std::string row = picture(t, 30, 1)[0];
    row.erase(row.find_last_not_of('.') + 1);
    EXPECT_EQ(row, c.shown) << c.text;
    EXPECT_EQ(color_at(t, 0, 0), c.first) << c.text;
  }
  TextSettings plain = box(30, 1);
  plain.richText = false;
  EXPECT_EQ(picture(lay("<b>x", plain), 30, 1)[0].substr(0, 4), "<b>x");
}

TEST(UiText, TheLabelAlphaFadesTagColours) {
  TextSettings s = box(5, 1);
  s.color = {255, 255, 255, 128};
  const TextLayout t = lay("<color=#FF0000>x", s);
  EXPECT_EQ(color_at(t, 0, 0), (Color32{255, 0, 0, 128}));
}

// A grid as the ASCII renderer writes it: per cell "<color=#RRGGBB>" and the glyph, and after each
// row one block of 16 code units that carries the line break.
std::vector<int32_t> grid(int columns, int rows, const std::map<std::pair<int, int>, int32_t>& glyphs = {}) {
  std::vector<int32_t> units;
  const std::string tag = "<color=#808080>";
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      for (char c : tag) units.push_back(c);
      auto it = glyphs.find({x, y});
      units.push_back(it != glyphs.end() ? it->second : 'a' + (x + y) % 26);
    }
    const std::string row_end = "<color=#000000>\n";
    for (char c : row_end) units.push_back(c);
  }
  return units;
}

void set_cell(std::vector<int32_t>& units, int columns, int x, int y, const char* hex6, int32_t glyph) {
  const size_t base = 16 * (x + y * (columns + 1));
  for (int k = 0; k < 6; ++k) units[base + 8 + k] = hex6[k];
  units[base + 15] = glyph;
}

TEST(UiText, TheRendererGridPutsEachCellInItsColumnAndTheRowBreakStartsTheNextRow) {
  const int cols = 6, rows = 3;
  auto units = grid(cols, rows);
  set_cell(units, cols, 0, 1, "FF0000", 'X');  // the first cell after row 0's row-end block
  set_cell(units, cols, 5, 2, "00FF00", 'Z');
  TextLayout t;
  t.layout(std::span<const int32_t>(units), box(cols, rows));
  EXPECT_EQ(picture(t, cols, rows), (std::vector<std::string>{"abcdef", "Xcdefg", "cdefgZ"}));
  EXPECT_EQ(color_at(t, 0, 1), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(color_at(t, 1, 1), (Color32{128, 128, 128, 255}));
  EXPECT_EQ(color_at(t, 5, 2), (Color32{0, 255, 0, 255}));
  EXPECT_EQ(t.lineCount(), 4);  // the last row's break opens an empty line
  // A template one block short (no final row end) lays out the same cells.
  units.resize(units.size() - 16);
  t.layout(std::span<const int32_t>(units), box(cols, rows));
  EXPECT_EQ(picture(t, cols, rows)[2], "cdefgZ");
}

TEST(UiText, WideAndInvalidCodeUnitsDoNotShiftTheGrid) {
  const int cols = 8, rows = 1;
  const std::map<std::pair<int, int>, int32_t> odd = {
      {{0, 0}, 0x4E2D},    // a wide CJK character
      {{1, 0}, 0xD800},    // a lone high surrogate (the next unit is the next cell's '<')
      {{2, 0}, 0xDC00},    // a lone low surrogate
      {{3, 0}, 0x0301},    // a combining accent
      {{4, 0}, 0x07},      // a control character
      {{5, 0}, -5},        // no code unit at all
      {{6, 0}, 0x110000},  // past the code unit range
  };
  auto units = grid(cols, rows, odd);
  TextLayout t;
  t.layout(std::span<const int32_t>(units), box(cols, rows));
  ASSERT_EQ(t.glyphs().size(), 8u);
  const char32_t want[] = {U'?', U'\uFFFD', U'\uFFFD', U'?', U'?', U'\uFFFD', U'\uFFFD', U'h'};
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(t.glyphs()[x].column, x);
    EXPECT_EQ(t.glyphs()[x].glyph, want[x]) << "column " << x;
  }
  // Through the label, whose int32 form narrows each entry to a code unit.
  engine::Text label;
  label.SetCharArray(std::span<const int32_t>(units));
  EXPECT_EQ(label.units().size(), units.size());
  engine::TextLayout via;
  via.layout(label.units(), box(cols, rows));
  ASSERT_EQ(via.glyphs().size(), 8u);
  EXPECT_EQ(via.glyphs()[7].column, 7);
}

TEST(UiText, SurrogatePairsAreOneGlyph) {
  // U+1D400 (a narrow mathematical letter) as a pair, U+1F600 (an emoji, two columns wide).
  const std::u16string u =
      u"a\xD835\xDC00"
      u"b\xD83D\xDE00"
      u"c";
  TextLayout t;
  t.layout(std::span<const char16_t>(u.data(), u.size()), box(10, 1));
  ASSERT_EQ(t.glyphs().size(), 5u);
  EXPECT_EQ(t.glyphs()[1].glyph, U'\U0001D400');
  EXPECT_EQ(t.glyphs()[3].glyph, U'?');
  EXPECT_EQ(t.glyphs()[4].column, 4);
}

TEST(UiText, AFontWithoutAGlyphShowsItsMissingGlyph) {
  std::string error;
  auto font = engine::parse_font_asset(R"({"name": "consola SDF", "missingGlyph": "#", "glyphs": [[32, 126]]})",
                                       "consola", &error);
  ASSERT_TRUE(font) << error;
  EXPECT_EQ(font->name(), "consola SDF");
  TextSettings s = box(10, 1);
  s.font = font.get();
  EXPECT_EQ(picture(lay("a\xC3\xA9z", s), 10, 1)[0], "a#z.......");       // "aéz"
  EXPECT_EQ(lay("a\xC3\xA9z", box(10, 1)).glyphs()[1].glyph, U'\u00E9');  // the default font has every glyph
  for (const char* bad :
       {"[]", "{\"glyphs\": 3}", "{\"glyphs\": [[1]]}", "{\"missingGlyph\": \"\xE4\xB8\xAD\"}", "nope"}) {
    EXPECT_EQ(engine::parse_font_asset(bad, "x", &error), nullptr) << bad;
    EXPECT_FALSE(error.empty());
  }
}

TEST(UiText, WrapsAtWordsAndCutsWordsLongerThanTheBox) {
  EXPECT_EQ(picture(lay("the quick brown fox", box(10, 3)), 10, 3),
            (std::vector<std::string>{"the.quick.", "brown.fox.", ".........."}));
  EXPECT_EQ(picture(lay("abcdefghijkl", box(5, 3)), 5, 3), (std::vector<std::string>{"abcde", "fghij", "kl..."}));
  EXPECT_EQ(picture(lay("one\r\ntwo<br>three", box(8, 3)), 8, 3),
            (std::vector<std::string>{"one.....", "two.....", "three..."}));
  TextSettings over = box(5, 1);
  over.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  const TextLayout t = lay("abcdefgh", over);
  EXPECT_EQ(t.glyphs().back().column, 7);  // past the box
  EXPECT_EQ(t.widestLine(), 8);
}

TEST(UiText, TruncatesOrOverflowsVertically) {
  EXPECT_EQ(lay("a\nb\nc", box(3, 2)).glyphs().size(), 2u);
  TextSettings over = box(3, 2);
  over.verticalOverflow = engine::VerticalWrapMode::Overflow;
  EXPECT_EQ(lay("a\nb\nc", over).glyphs().size(), 3u);
}

struct AlignCase {
  engine::TextAnchor anchor;
  int column, row;  // where "ab" starts in a 6 x 3 box
};
const AlignCase kAlign[] = {
    {engine::TextAnchor::UpperLeft, 0, 0},    {engine::TextAnchor::UpperCenter, 2, 0},
    {engine::TextAnchor::UpperRight, 4, 0},   {engine::TextAnchor::MiddleLeft, 0, 1},
    {engine::TextAnchor::MiddleCenter, 2, 1}, {engine::TextAnchor::MiddleRight, 4, 1},
    {engine::TextAnchor::LowerLeft, 0, 2},    {engine::TextAnchor::LowerCenter, 2, 2},
    {engine::TextAnchor::LowerRight, 4, 2},
};

TEST(UiText, AlignmentPlacesLinesInTheBox) {
  for (const auto& c : kAlign) {
    TextSettings s = box(6, 3);
    s.alignment = c.anchor;
    const TextLayout t = lay("ab", s);
    ASSERT_EQ(t.glyphs().size(), 2u);
    EXPECT_EQ(t.glyphs()[0].column, c.column) << static_cast<int>(c.anchor);
    EXPECT_EQ(t.glyphs()[0].row, c.row) << static_cast<int>(c.anchor);
  }
}

TEST(UiText, TheLabelKeepsItsTextAndRelaysOutOnlyOnChange) {
  engine::Text label;
  label.set_text("h\xC3\xA9llo \xF0\x9F\x98\x80");
  EXPECT_EQ(label.units().size(), 8u);  // the emoji is a surrogate pair
  EXPECT_EQ(label.text(), "h\xC3\xA9llo \xF0\x9F\x98\x80");
  EXPECT_EQ(label.preferredWidth(), 7);
  EXPECT_EQ(label.preferredHeight(), 2);
  const engine::TextLayout* first = &label.Layout(10, 1);
  const size_t glyphs = first->glyphs().size();
  EXPECT_EQ(&label.Layout(10, 1), first);
  label.set_text("x");
  EXPECT_NE(label.Layout(10, 1).glyphs().size(), glyphs);
  const std::vector<int32_t> units = {'a', 'b', 'c', 'd'};
  label.SetCharArray(std::span<const int32_t>(units), 1, 10);  // clamped to the array
  EXPECT_EQ(label.text(), "bcd");
  label.SetCharArray(std::span<const int32_t>(units), 9, 2);
  EXPECT_EQ(label.text(), "");
  label.set_text("bad \xFF byte");
  EXPECT_EQ(label.text(), "bad \xEF\xBF\xBD byte");
}

}  // namespace

namespace {

// Glyph columns and widths of wide text: each wide glyph takes its cell and the next.
struct WideCase {
  const char* text;
  int columns;
  std::vector<std::string> picture;  // '#' a wide glyph's first cell, '+' its second
};

std::vector<std::string> wide_picture(const TextLayout& layout, int columns, int rows) {
  std::vector<std::string> lines(rows, std::string(columns, '.'));
  for (const auto& g : layout.glyphs()) {
    if (g.row < 0 || g.row >= rows || g.column < 0 || g.column >= columns) continue;
    if (g.columns == 2) {
      lines[g.row][g.column] = '#';
      if (g.column + 1 < columns) lines[g.row][g.column + 1] = '+';
    } else {
      lines[g.row][g.column] = g.glyph < 0x80 ? static_cast<char>(g.glyph) : '?';
    }
  }
  return lines;
}

const WideCase kWideCases[] = {
    {"a\xE4\xB8\xAD"
     "b",
     6,
     {"a#+b..", "......"}},                                         // a中b
    {"\xE4\xB8\xAD\xE6\x96\x87\xE5\xAD\x97", 4, {"#+#+", "#+.."}},  // 中文字 wraps by cells
    {"ab\xE4\xB8\xAD", 3, {"ab.", "#+."}},                          // a wide glyph never splits
    {"\xEF\xBC\xA1 \xE3\x81\x8B", 5, {"#+.#+", "....."}},           // full-width Ａ, kana か
    {"\xED\x95\x9C\xEA\xB8\x80 ok", 4, {"#+#+", "ok.."}},           // Hangul 한글, then a word
    {"a\xF0\x9F\x98\x80"
     "b",
     6,
     {"a?b...", "......"}},  // an emoji stays one cell
};

TEST(UiText, WideGlyphsTakeTwoCellsWhenTheSettingsAllow) {
  for (const auto& c : kWideCases) {
    TextSettings s = box(c.columns, 2);
    s.wideGlyphs = true;
    TextLayout t;
    const std::u16string u = engine::utf8_to_utf16(c.text);
    t.layout(std::span<const char16_t>(u.data(), u.size()), s);
    EXPECT_EQ(wide_picture(t, c.columns, 2), c.picture) << c.text;
  }
  // Centred and right-aligned by cells.
  TextSettings s = box(6, 1);
  s.wideGlyphs = true;
  s.alignment = engine::TextAnchor::UpperRight;
  const std::u16string u = u"\u4E2D\u6587";
  TextLayout t;
  t.layout(std::span<const char16_t>(u.data(), u.size()), s);
  EXPECT_EQ(t.widestLine(), 4);
  EXPECT_EQ(wide_picture(t, 6, 1)[0], "..#+#+");
  // Without the setting every code unit keeps one cell and a wide glyph is the missing glyph.
  t.layout(std::span<const char16_t>(u.data(), u.size()), box(6, 1));
  EXPECT_EQ(wide_picture(t, 6, 1)[0], "??....");
}

TEST(UiText, ALabelWidensItsTextButNotAGridOfCells) {
  engine::Text label;
  label.set_text("\xE4\xBD\xA0\xE5\xA5\xBD!");  // 你好!
  EXPECT_EQ(label.preferredWidth(), 5);
  const auto& laid = label.Layout(10, 1);
  ASSERT_EQ(laid.glyphs().size(), 3u);
  EXPECT_EQ(laid.glyphs()[0].glyph, U'\u4F60');
  EXPECT_EQ(laid.glyphs()[1].column, 2);
  EXPECT_EQ(laid.glyphs()[2].column, 4);
  // The renderer's grid: one cell per code unit.
  const std::vector<int32_t> grid = {0x4F60, 0x597D, '!'};
  label.SetCharArray(std::span<const int32_t>(grid));
  EXPECT_EQ(label.preferredWidth(), 3);
  EXPECT_EQ(label.Layout(10, 1).glyphs()[2].column, 2);
  // A font's glyph ranges decide for wide glyphs too.
  std::string error;
  auto font = engine::parse_font_asset(R"({"glyphs": [[32, 126], [20320, 20320]]})", "f", &error);
  ASSERT_TRUE(font) << error;
  EXPECT_TRUE(font->HasWideCharacter(0x4F60));
  EXPECT_FALSE(font->HasWideCharacter(0x597D));
  EXPECT_FALSE(font->HasWideCharacter('a'));
}

}  // namespace
