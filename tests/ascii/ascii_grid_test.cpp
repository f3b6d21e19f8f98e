// The glyph grid's cell arithmetic: what SetGridElement writes, where rows start, and a template
// too short for its grid.
#include "ascii/ascii_grid.h"

#include <gtest/gtest.h>

#include "support/motion_fixtures.h"

using kel::test::GridTemplate;

TEST(ASCIIGrid, SetGridElementWritesSevenUnitsAndSkipsTheRowEndBlock) {
  kel::ascii::ASCIIGrid grid;
  ASSERT_TRUE(grid.SetTemplate(GridTemplate(3, 2), 3, 2));
  grid.ResetFromTemplate();
  grid.SetGridElement(0, 1, 'Z', '1', '2', '3', '4', '5', '6');
  const auto r = grid.renderChars();
  const auto t = grid.clearChars();
  const size_t base = 16 * (3 + 1);  // row 1 starts after row 0's three cells and its row-end block
  for (size_t i = 0; i < r.size(); ++i) {
    if (i >= base + 8 && i <= base + 13) {
      EXPECT_EQ(r[i], static_cast<int32_t>('1' + (i - base - 8))) << i;
    } else if (i == base + 15) {
      EXPECT_EQ(r[i], 'Z');
    } else {
      EXPECT_EQ(r[i], t[i]) << "unit " << i << " changed";
    }
  }
  grid.ResetFromTemplate();
  EXPECT_TRUE(std::equal(r.begin(), r.end(), t.begin())) << "the template comes back whole";
}

TEST(ASCIIGrid, TheTemplateIsTakenUnitByUnit) {
  kel::ascii::ASCIIGrid grid;
  const std::u16string text = u"<color=#A1b2C3>\u2593";
  grid.SetTemplate(text, 1, 1);
  ASSERT_EQ(grid.clearChars().size(), 16u);
  EXPECT_EQ(grid.clearChars()[15], 0x2593);
  EXPECT_EQ(grid.renderChars().size(), 16u);
  EXPECT_EQ(grid.rows(), 1);
}

TEST(ASCIIGrid, ATemplateTooShortKeepsWritesToTheRowsItHolds) {
  struct Case {
    size_t units;
    int32_t rows;
  } const cases[] = {
      {16 * 4 * 3, 3},            // full: three rows of three cells and their row-end blocks
      {16 * (3 * 4 - 1), 3},      // the last row-end block may be missing
      {16 * (3 * 4 - 1) - 1, 2},  // one unit short of the last cell: that row is not usable
      {16 * 4, 1},
      {15, 0},
      {0, 0},
  };
  for (const auto& c : cases) {
    kel::ascii::ASCIIGrid grid;
    const std::u16string full = GridTemplate(3, 3);
    EXPECT_EQ(grid.SetTemplate(std::u16string_view(full).substr(0, c.units), 3, 3), c.rows == 3) << c.units;
    EXPECT_EQ(grid.rows(), c.rows) << c.units;
    EXPECT_EQ(grid.columns(), 3);
    if (c.rows > 0) {
      grid.ResetFromTemplate();
      grid.SetGridElement(2, c.rows - 1, 'x', '0', '0', '0', '0', '0', '0');  // the last usable cell fits
      EXPECT_EQ(grid.renderChars()[16 * (2 + (c.rows - 1) * 4) + 15], 'x');
    }
  }
}
