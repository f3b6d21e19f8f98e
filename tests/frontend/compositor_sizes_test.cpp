// Sizes and positions no screen has (3e10, infinity from 1e39, NaN), as a hostile prefab or script
// sets them: the compositor and the layout draw what is on the screen and convert no such float
// to an integer (the sanitizer rows check the conversions), and the frames go on.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frontend/headless_frontend.h"
#include "support/ui_builder.h"

namespace {

using engine::Color;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kHuge = 3e10f;
const float kInf = static_cast<float>(1e39);  // what a double of 1e39 becomes as a float

struct Case {
  const char* name;
  engine::Vector2 position, size;
  bool covers;  // the image fills the screen
};

const Case kCases[] = {
    {"huge size", {0, 0}, {kHuge, kHuge}, true},    {"huge negative position", {-kHuge, -kHuge}, {8, 8}, false},
    {"infinite size", {0, 0}, {kInf, kInf}, false}, {"infinite position", {kInf, -kInf}, {8, 8}, false},
    {"NaN size", {0, 0}, {kNaN, kNaN}, false},      {"NaN position", {kNaN, 0}, {8, 8}, false},
};

TEST(CompositorSizes, OutOfRangeSizesDrawWhatIsOnScreenAndTheFramesGoOn) {
  const engine::Image::Type kTypes[] = {engine::Image::Type::Simple, engine::Image::Type::Filled};
  for (const Case& c : kCases) {
    for (const auto type : kTypes) {
      SCOPED_TRACE(std::string(c.name) + (type == engine::Image::Type::Simple ? " simple" : " filled"));
      engine::ManualClock clock;
      engine::Runtime rt{clock};
      kel::frontend::HeadlessFrontend screen{{20, 6}};
      rt.set_frontend(&screen);
      auto& canvas = kel::test::make_canvas(rt);
      auto& image = kel::test::make_rect(rt, "Image", canvas, kel::test::at(c.position, c.size))
                        .gameObject()
                        .AddComponent<engine::Image>();
      image.set_color(Color{0, 0, 1, 1});
      image.type = type;
      kel::test::make_rect(rt, "Text", canvas, kel::test::at(c.position, c.size))
          .gameObject()
          .AddComponent<engine::Text>()
          .set_text("hostile");
      // A label that fits, drawn after both: the frame is composed around them.
      kel::test::make_rect(rt, "Mark", canvas, kel::test::at({0, 0}, {4, 2}))
          .gameObject()
          .AddComponent<engine::Text>()
          .set_text("ok");
      for (int i = 0; i < 3; ++i) rt.step(1.0 / 30);
      const auto& s = screen.frame();
      EXPECT_EQ(s.at(0, 5).glyph, U'o');
      EXPECT_EQ(s.at(1, 5).glyph, U'k');
      EXPECT_EQ(s.at(10, 2).bg == 0x0000FFu, c.covers) << std::hex << s.at(10, 2).bg;
    }
  }
}

}  // namespace
