// Drawing and hit tests agree on where a rectangle is: every cell that shows a button takes its
// clicks and no other does, wherever its edges were laid out and whatever the screen's height.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "frontend/cell_coordinates.h"
#include "frontend/headless_frontend.h"
#include "support/ui_builder.h"

namespace {

struct Layout {
  int rows;         // of the screen (60 columns)
  float y, height;  // the button's centre from the screen's centre, and its height
};
const Layout kLayouts[] = {
    {40, -9, 2}, {41, -9, 2}, {40, -9.5f, 2}, {40, 0, 3}, {41, 0.7f, 5}, {40, 3.2f, 4}, {24, -2.6f, 6},
};

TEST(CellRowsHits, EveryCellThatShowsTheButtonTakesItsClicksAndNoOther) {
  for (const auto& c : kLayouts) {
    engine::ManualClock clock;
    engine::Runtime rt{clock};
    kel::frontend::HeadlessFrontend screen{{60, c.rows}};
    rt.set_frontend(&screen);
    auto& canvas = kel::test::make_canvas(rt);
    auto& events = rt.CreateGameObject("EventSystem").AddComponent<engine::EventSystem>();
    kel::test::make_rect(rt, "Back", canvas, kel::test::fill())
        .gameObject()
        .AddComponent<engine::Image>()
        .set_color({0, 0, 0, 1});
    auto& button = kel::test::make_rect(rt, "Button", canvas,
                                        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, c.height}, {0, c.y}});
    button.gameObject().AddComponent<engine::Image>().set_color({0, 0, 1, 1});
    rt.step(1.0 / 30);
    const auto& frame = screen.frame();
    int shown = 0;
    for (int row = 0; row < c.rows; ++row) {
      const auto& cell = frame.at(30, row);
      const bool blue = cell.fg == 0x0000FF || cell.bg == 0x0000FF;
      EXPECT_FALSE(blue && cell.fg != cell.bg) << "a half cell of the button in row " << row;
      shown += blue;
      engine::GameObject* hit = events.RaycastTop(kel::frontend::cell_centre({60, c.rows}, 30, row));
      const std::string name = hit ? hit->name() : "none";
      EXPECT_EQ(name, blue ? "Button" : "Back") << "rows " << c.rows << ", y " << c.y << ", row " << row;
    }
    EXPECT_GE(shown, 1) << "rows " << c.rows << ", y " << c.y;
  }
}

}  // namespace
