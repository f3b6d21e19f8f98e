// Cell clicks on an ASCII picture: a press and release on one cell of the grid report that cell;
// a press that ends on another cell, a click beside the grid (inside the picture's rectangle) and
// a click on a disabled component report nothing. Real event system, real hit tests.
#include "ascii/ascii_cell_click.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ascii/ascii_renderer.h"
#include "engine/content/font_asset.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frontend/headless_frontend.h"
#include "support/motion_fixtures.h"
#include "support/ui_builder.h"

namespace {

using engine::Vector2;

// A picture of 5 x 3 cells laid from the upper left of a rectangle of 7 x 4 cells whose lower left
// corner is at column 4, unit 6: cell (c, r) is screen column 4 + c, units 12 - 2r .. 14 - 2r.
struct Picture {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  kel::frontend::HeadlessFrontend screen{{40, 12}};
  ASCIICellClick* cells = nullptr;
  std::vector<Vector2> clicked;

  Picture() {
    rt.set_frontend(&screen);
    rt.CreateGameObject("EventSystem").AddComponent<engine::EventSystem>();
    auto& rect = kel::test::make_rect(rt, "Map", kel::test::make_canvas(rt), kel::test::at({4, 6}, {7, 8}));
    rect.gameObject().AddComponent<engine::Image>();  // the picture's hit area
    auto& label = rect.gameObject().AddComponent<engine::Text>();
    label.font = std::make_shared<engine::FontAsset>();
    label.alignment = engine::TextAnchor::UpperLeft;
    label.raycastTarget = false;
    label.SetText(kel::test::GridTemplate(5, 3));
    auto& renderer = rect.gameObject().AddComponent<ASCIIRenderer>();
    renderer.xAmount = 5;
    renderer.yAmount = 3;
    cells = &rect.gameObject().AddComponent<ASCIICellClick>();
    cells->onCellClick().AddListener([this](Vector2 cell) { clicked.push_back(cell); });
    rt.step(1.0 / 30);
  }
  static Vector2 centre(int column, int row) { return {4 + column + 0.5f, 14 - 2.0f * row - 1}; }
  void press(Vector2 at) {
    rt.input().queue_pointer_move(at);
    rt.input().queue_button(0, true);
    rt.step(1.0 / 30);
  }
  void release(Vector2 at) {
    rt.input().queue_pointer_move(at);
    rt.input().queue_button(0, false);
    rt.step(1.0 / 30);
  }
};

struct ClickCase {
  const char* what;
  Vector2 down, up;
  std::vector<Vector2> reported;
};
const ClickCase kClicks[] = {
    {"a click on a cell", Picture::centre(2, 1), Picture::centre(2, 1), {{2, 1}}},
    {"the first cell", Picture::centre(0, 0), Picture::centre(0, 0), {{0, 0}}},
    {"the last cell, at its corner", {8.99f, 8.01f}, {8.99f, 8.01f}, {{4, 2}}},
    {"pressed on one cell, released on another", Picture::centre(0, 0), Picture::centre(3, 2), {}},
    {"beside the grid, inside the rectangle", Picture::centre(6, 1), Picture::centre(6, 1), {}},
    {"below the grid, inside the rectangle", Picture::centre(1, 3), Picture::centre(1, 3), {}},
};

TEST(ASCIICellClick, AClickOnACellReportsThatCell) {
  for (const auto& c : kClicks) {
    SCOPED_TRACE(c.what);
    Picture p;
    p.press(c.down);
    p.release(c.up);
    EXPECT_EQ(p.clicked, c.reported);
  }
}

TEST(ASCIICellClick, ADisabledComponentReportsNothing) {
  Picture p;
  p.cells->set_enabled(false);
  p.press(Picture::centre(1, 1));
  p.release(Picture::centre(1, 1));
  EXPECT_TRUE(p.clicked.empty());
  p.cells->set_enabled(true);
  p.press(Picture::centre(1, 1));
  p.release(Picture::centre(1, 1));
  EXPECT_EQ(p.clicked, (std::vector<Vector2>{{1, 1}}));
}

}  // namespace
