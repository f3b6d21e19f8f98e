// A label's text kept as a grid of cells: the code units it stands for, and a layout read from
// the cells that equals the layout of those code units, for grids and settings of every kind
// (glyphs that break or drop out of lines, wide glyphs, wrapping, alignment, truncation, cells that
// are no colour tag, templates that hold more than the grid).
#include "engine/ui/text_grid.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/utf.h"
#include "engine/content/font_asset.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"

namespace {

using engine::TextGrid;
using engine::TextGridTemplate;
using engine::TextLayout;
using engine::TextSettings;

// `rows` rows of `columns` cells "<color=#RRGGBB>g" (colours and glyphs varied), each row ended by
// "<color=#FFFFFF>\n"; without `last_block` the last row's end block is left out.
std::u16string Template(int columns, int rows, bool last_block = true) {
  std::u16string out;
  const char16_t* hex = u"0123456789ABCDEF";
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      out += u"<color=#";
      for (int k = 0; k < 6; ++k) out += hex[(x * 3 + y * 5 + k) % 16];
      out += u'>';
      out += (x + y) % 3 == 0 ? u' ' : static_cast<char16_t>(u'a' + (x + 2 * y) % 26);
    }
    if (y + 1 < rows || last_block) out += u"<color=#FFFFFF>\n";
  }
  return out;
}

struct Write {
  int x, y;
  char16_t glyph;
  std::u16string digits;  // six units; empty: the glyph only
};

void Apply(TextGrid& grid, const std::vector<Write>& writes) {
  for (const Write& w : writes) {
    if (w.digits.empty()) {
      grid.SetGlyph(w.x, w.y, w.glyph);
    } else {
      const char16_t d[6] = {w.digits[0], w.digits[1], w.digits[2], w.digits[3], w.digits[4], w.digits[5]};
      grid.Set(w.x, w.y, w.glyph, d);
    }
  }
}

// The same cells written into the template's code units, as the renderer once wrote them.
std::u16string Patched(std::u16string units, int columns, const std::vector<Write>& writes) {
  for (const Write& w : writes) {
    const size_t base = 16 * (w.x + w.y * (columns + 1));
    units[base + 15] = w.glyph;
    for (size_t k = 0; k < w.digits.size(); ++k) units[base + 8 + k] = w.digits[k];
  }
  return units;
}

void ExpectSameLayout(const TextLayout& a, const TextLayout& b, const std::string& what) {
  EXPECT_EQ(a.lineCount(), b.lineCount()) << what;
  EXPECT_EQ(a.widestLine(), b.widestLine()) << what;
  ASSERT_EQ(a.glyphs().size(), b.glyphs().size()) << what;
  for (size_t i = 0; i < a.glyphs().size(); ++i) {
    const auto &x = a.glyphs()[i], &y = b.glyphs()[i];
    EXPECT_TRUE(x.column == y.column && x.row == y.row && x.glyph == y.glyph && x.color == y.color &&
                x.columns == y.columns)
        << what << ": glyph " << i << " at " << x.column << "," << x.row << " against " << y.column << "," << y.row;
  }
}

TextSettings Box(int columns, int rows) {
  TextSettings s;
  s.color = {200, 210, 220, 128};
  s.columns = columns;
  s.rows = rows;
  s.wideGlyphs = true;
  s.horizontalOverflow = engine::HorizontalWrapMode::Overflow;
  return s;
}

struct Case {
  const char* name;
  std::vector<Write> writes;
  bool direct;  // the layout reads the cells (false: the grid asks for the text to be parsed)
};

const Case kCases[] = {
    {"untouched", {}, true},
    {"coloured glyphs",
     {{0, 0, u'X', u"FF0000"}, {3, 1, u'y', u"00ff00"}, {4, 2, u'z', u""}, {0, 2, u'm', u"aB3dE9"}},
     true},
    {"a space, a tab and a lone surrogate", {{1, 0, u' ', u"123456"}, {2, 0, u'\t', u""}, {3, 0, 0xD800, u""}}, true},
    {"a glyph '<' before the next cell's tag", {{0, 1, u'<', u"ABCDEF"}, {4, 2, u'<', u""}}, true},
    {"a line break in a cell", {{2, 1, u'\n', u"000000"}}, true},
    {"a carriage return drops out of its line", {{1, 0, u'\r', u""}}, true},
    {"a wide glyph takes two cells", {{1, 1, u'\u4E2D', u"112233"}}, true},
    {"digits that are no colour", {{2, 2, u'q', u"12345G"}}, false},
};

TEST(TextGrid, LaysOutTheCellsAsTheTextTheyStandFor) {
  for (const bool last_block : {true, false}) {
    const int columns = 5, rows = 3;
    const std::u16string units = Template(columns, rows, last_block);
    auto t = std::make_shared<const TextGridTemplate>(units, columns, rows);
    ASSERT_TRUE(t->cellsOnly());
    for (const Case& c : kCases) {
      TextGrid grid;
      grid.Reset(t);
      Apply(grid, c.writes);
      const std::u16string text = Patched(units, columns, c.writes);
      std::u16string written;
      grid.WriteUnits(written);
      ASSERT_EQ(written, text) << c.name;
      for (size_t i = 0; i < text.size(); ++i) ASSERT_EQ(grid.unit(i), text[i]) << c.name << " unit " << i;
      // Boxes wider, narrower (wrapping), shorter (truncating) than the grid, every alignment.
      const int boxes[][2] = {{5, 3}, {9, 6}, {4, 3}, {5, 1}, {0, 0}};
      for (const auto& b : boxes) {
        for (int align = 0; align < 9; ++align) {
          for (const bool wrap : {false, true}) {
            TextSettings s = Box(b[0], b[1]);
            s.alignment = static_cast<engine::TextAnchor>(align);
            if (wrap) s.horizontalOverflow = engine::HorizontalWrapMode::Wrap;
            const std::string what = std::string(c.name) + (last_block ? "" : ", no last block") + ", box " +
                                     std::to_string(b[0]) + "x" + std::to_string(b[1]) + ", alignment " +
                                     std::to_string(align) + (wrap ? ", wrapping" : "");
            TextLayout from_cells, from_text;
            EXPECT_EQ(from_cells.layout(grid, s), c.direct) << what;
            from_text.layout(std::span<const char16_t>(text.data(), text.size()), s);
            if (c.direct) ExpectSameLayout(from_cells, from_text, what);
          }
        }
      }
    }
  }
}

TEST(TextGrid, ATemplateOfMoreThanCellsIsLaidOutFromItsText) {
  struct Shape {
    const char* name;
    std::u16string units;
    int columns, rows;
  };
  const std::u16string grid = Template(3, 2);
  std::u16string odd_tag = grid;
  odd_tag[2] = u'C';  // "<Color=#": still a tag to the parser, but not the cells' own shape
  std::u16string no_break = grid;
  no_break[16 * 3 + 15] = u' ';  // row 0's end block breaks no line
  const Shape shapes[] = {
      {"text after the grid", grid + u"tail</color>", 3, 2},
      {"fewer rows than the template", grid, 3, 1},
      {"a cell's tag in another case", odd_tag, 3, 2},
      {"a row-end block without its break", no_break, 3, 2},
  };
  for (const Shape& shape : shapes) {
    auto t = std::make_shared<const TextGridTemplate>(shape.units, shape.columns, shape.rows);
    EXPECT_FALSE(t->cellsOnly()) << shape.name;
    TextGrid cells;
    cells.Reset(t);
    TextLayout layout;
    EXPECT_FALSE(layout.layout(cells, Box(10, 10))) << shape.name;
    std::u16string written;
    cells.WriteUnits(written);
    EXPECT_EQ(written, shape.units) << shape.name;
  }
}

// What scripts read from a label shown a grid is the text the grid stands for, built when read;
// its layout is that text's.
TEST(TextGrid, ALabelShownAGridReadsAndLaysOutAsItsText) {
  const int columns = 4, rows = 2;
  const std::u16string units = Template(columns, rows);
  auto t = std::make_shared<const TextGridTemplate>(units, columns, rows);
  const std::vector<Write> writes = {{0, 0, u'Q', u"FF00FF"}, {3, 1, u'\u00e9', u"00aa00"}, {1, 1, u'\n', u""}};
  const std::u16string expected = Patched(units, columns, writes);

  engine::Text shown, as_text;
  as_text.SetText(expected);
  TextGrid frame;
  frame.Reset(t);
  Apply(frame, writes);
  shown.TakeGrid(frame);
  EXPECT_EQ(shown.units(), expected);
  EXPECT_EQ(shown.text(), as_text.text());
  ExpectSameLayout(shown.Layout(6, 4), as_text.Layout(6, 4), "label");
  EXPECT_EQ(shown.preferredWidth(), as_text.preferredWidth());
  EXPECT_EQ(shown.preferredHeight(), as_text.preferredHeight());

  // The next frame is taken the same way; text set afterwards replaces the grid.
  frame.Reset(t);
  shown.TakeGrid(frame);
  EXPECT_EQ(shown.units(), units);
  shown.set_text("plain");
  EXPECT_EQ(shown.text(), "plain");
  EXPECT_EQ(shown.Layout(10, 1).glyphs().size(), 5u);
}

}  // namespace
