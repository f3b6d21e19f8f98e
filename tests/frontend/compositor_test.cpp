// The compositor: images on the half-block raster, text in whole cells, drawing order, clipping,
// tints and materials, compared with golden screens and by the colours of chosen cells.
#include <gtest/gtest.h>

#include <memory>

#include "engine/content/material.h"
#include "engine/object/debug_lines.h"
#include "engine/render/shader_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_mask_2d.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_camera.h"
#include "frontend/headless_frontend.h"
#include "frontend/screenshot.h"
#include "stage/debug_draw_helper.h"
#include "support/golden.h"
#include "support/ui_builder.h"
#include "util/capability.h"

namespace {

using engine::Color;
using kel::frontend::Cell;
using kel::test::at;

class Compositor : public ::testing::Test {
 protected:
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  kel::frontend::HeadlessFrontend screen{{30, 8}};  // 30 x 16 units
  engine::RectTransform* canvas = nullptr;
  void SetUp() override {
    rt.set_frontend(&screen);
    canvas = &kel::test::make_canvas(rt);
  }
  engine::Image& image(const char* name, engine::Transform& parent, const kel::test::RectSpec& layout, Color c) {
    auto& i = kel::test::make_rect(rt, name, parent, layout).gameObject().AddComponent<engine::Image>();
    i.set_color(c);
    return i;
  }
  engine::Text& text(const char* name, engine::Transform& parent, const kel::test::RectSpec& layout,
                     std::string_view s) {
    auto& t = kel::test::make_rect(rt, name, parent, layout).gameObject().AddComponent<engine::Text>();
    t.set_text(s);
    return t;
  }
  const kel::frontend::CellBuffer& draw() {
    rt.step(1.0 / 30);
    return screen.frame();
  }
};

constexpr Color kBlue{0, 0, 1, 1}, kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1};

TEST_F(Compositor, ImagesAndTextInDrawingOrder) {
  rt.CreateGameObject("Camera").AddComponent<engine::UICamera>().backgroundColor = {0.1f, 0.1f, 0.1f, 1};
  image("Panel", *canvas, at({2, 1}, {26, 13}), kBlue);  // its lower edge laid out mid-row
  auto& title =
      text("Title", *canvas, {{0, 1}, {1, 1}, {0.5f, 1}, {0, 2}, {0, -2}}, "<color=#FFFF00>Hello</color> world");
  title.alignment = engine::TextAnchor::UpperCenter;
  text("Body", *canvas, at({4, 6}, {22, 4}), "A label that wraps over two rows");
  image("Cover", *canvas, at({20, 4}, {6, 8}), kRed);  // drawn last: hides the text below it
  const auto& s = draw();
  EXPECT_EQ(kel::test::compare_golden("frontend/layers.txt", kel::frontend::to_text(s)), "");
  // Text over an image takes the image as its background; "Hello" is yellow.
  EXPECT_EQ(s.at(9, 1), (Cell{U'H', 0xFFFF00, 0x0000FF}));
  EXPECT_EQ(s.at(15, 1), (Cell{U'w', 0xFFFFFF, 0x0000FF}));
  // The panel's lower edge moves down to the cell edge: its last row is blue in both pixels.
  EXPECT_EQ(s.at(3, 7), (Cell{U' ', 0x0000FF, 0x0000FF}));
  EXPECT_EQ(s.at(3, 0), (Cell{U' ', 0x1A1A1A, 0x1A1A1A}));
  // The cover hides the glyphs of the label under it.
  EXPECT_EQ(s.at(19, 3).glyph, U'a');
  EXPECT_EQ(s.at(21, 3).glyph, U' ');
  EXPECT_EQ(s.at(21, 3).bg, 0xFF0000u);
}

TEST_F(Compositor, TheRendererGridShowsEveryCellInItsColour) {
  // Two rows of three cells, each "<color=#RRGGBB>" + glyph, each row ended by a 16-unit block.
  std::u16string grid;
  const char* colours[2][3] = {{"FF0000", "00FF00", "0000FF"}, {"FFFFFF", "808080", "FFFF00"}};
  const char16_t glyphs[2][3] = {{u'#', u'@', u'%'}, {u'\u2588', u'.', u'~'}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      grid += u"<color=#";
      for (const char* c = colours[y][x]; *c; ++c) grid += static_cast<char16_t>(*c);
      grid += u'>';
      grid += glyphs[y][x];
    }
    grid += u"<color=#000000>\n";
  }
  auto& t = text("Grid", *canvas, at({5, 10}, {3, 4}), "");
  t.SetCharArray(std::span<const char16_t>(grid.data(), grid.size()));
  const auto& s = draw();
  EXPECT_EQ(s.at(5, 1).glyph, U'#');
  EXPECT_EQ(s.at(5, 1).fg, 0xFF0000u);
  EXPECT_EQ(s.at(6, 1).fg, 0x00FF00u);
  EXPECT_EQ(s.at(7, 1).fg, 0x0000FFu);
  EXPECT_EQ(s.at(5, 2).glyph, U'\u2588');
  EXPECT_EQ(s.at(7, 2), (Cell{U'~', 0xFFFF00, 0x000000}));
  EXPECT_EQ(s.at(8, 1).glyph, U' ');
}

TEST_F(Compositor, MasksClipAndFadedOrHiddenGraphicsDrawNothing) {
  auto& mask = kel::test::make_rect(rt, "Mask", *canvas, at({0, 8}, {10, 4}));
  mask.gameObject().AddComponent<engine::RectMask2D>();
  text("Inside", mask, at({0, 0}, {30, 4}), "0123456789ABCDEF\nsecond\nthird");
  auto& faded = image("Faded", *canvas, at({12, 0}, {4, 4}), kGreen);
  faded.set_canvasAlpha(0);
  auto& hidden = image("Hidden", *canvas, at({18, 0}, {4, 4}), kGreen);
  hidden.gameObject().SetActive(false);
  const auto& s = draw();
  EXPECT_EQ(kel::test::compare_golden("frontend/clipped.txt", kel::frontend::to_text(s)), "");
  EXPECT_EQ(s.at(9, 2).glyph, U'9');
  EXPECT_EQ(s.at(10, 2).glyph, U' ');  // clipped at the mask's right edge
  EXPECT_EQ(s.at(13, 7).bg, 0x000000u);
  EXPECT_EQ(s.at(19, 7).bg, 0x000000u);
}

TEST_F(Compositor, TexturesTintsAndGreyMaterials) {
  // A 2 x 2 texture (bottom row first): red, green / blue, white.
  auto tex = std::make_shared<engine::Texture2D>(
      "t", 2, 2,
      std::vector<engine::Color32>{{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}});
  auto sprite = std::make_shared<engine::Sprite>("t", tex, engine::Rect{0, 0, 2, 2});
  auto& img = image("Tex", *canvas, at({0, 0}, {2, 2}), {1, 1, 1, 1});
  img.set_sprite(sprite);
  const auto& s = draw();
  // Bottom cell row: upper pixel is the texture's top row.
  EXPECT_EQ(s.at(0, 7), (Cell{U'\u2580', 0x0000FF, 0xFF0000}));
  EXPECT_EQ(s.at(1, 7), (Cell{U'\u2580', 0xFFFFFF, 0x00FF00}));
  img.set_color({1, 1, 1, 0.5f});  // half over the black background
  EXPECT_EQ(draw().at(1, 7), (Cell{U'\u2580', 0x808080, 0x008000}));
  img.set_color({1, 1, 1, 1});
  img.set_material(std::make_shared<engine::Material>("UI/ImageGreyShader"));
  const Cell grey = draw().at(0, 7);
  EXPECT_EQ(grey.bg, 0x4C4C4Cu);  // red in grey levels: 0.299
  EXPECT_EQ(grey.fg, 0x1D1D1Du);  // blue: 0.114
  // The shader comes from the engine's registry: a shader the game adds draws at once, a name
  // it does not hold draws as the default.
  engine::ShaderRegistry::of(rt).Register({"Game/RedOnly", [](Color& c) { c.g = c.b = 0; }, {}, {}});
  img.set_material(std::make_shared<engine::Material>("Game/RedOnly"));
  EXPECT_EQ(draw().at(1, 7), (Cell{U'\u2580', 0xFF0000, 0x000000}));
  img.set_material(std::make_shared<engine::Material>("Game/Unknown"));
  EXPECT_EQ(draw().at(1, 7), (Cell{U'\u2580', 0xFFFFFF, 0x00FF00}));
}

// A behaviour that draws the same debug lines every frame, as game code would.
class LineDrawer : public engine::Behaviour {
 public:
  void Update() override {
    // A horizontal line at screen y 12.5 of 16, columns 2 to 9: raster row 3, the lower pixels of row 1.
    engine::Debug::DrawLine({2, 12.5f}, {9.5f, 12.5f}, {1, 0, 0, 1});
    // A triangle in the right half, corners (20, 2), (28, 2), (24, 10); and a line far beyond the
    // screen on both sides, clipped to its bottom row.
    DebugDrawHelper::DrawTriangle({20, 2.5f, 0}, {28, 2.5f, 0}, {24, 10.5f, 0}, {0, 1, 0, 1});
    engine::Debug::DrawLine({-1e9f, 0.5f}, {1e9f, 0.5f}, {0, 0, 1, 1});
    DebugDrawHelper::DrawCircle({5, 5, 0}, 3);  // draws nothing
  }
};

TEST_F(Compositor, DebugLinesDrawOverEverythingWhenShown) {
  text("Label", *canvas, at({0, 14}, {30, 2}), "abcdefghijklmnopqrstuvwxyz0123");  // row 0
  rt.CreateGameObject("Drawer").AddComponent<LineDrawer>();
  const auto& before = draw();  // collected, not shown: the screen is as without them
  EXPECT_EQ(before.at(4, 1), (Cell{U' ', 0x000000, 0x000000}));
  EXPECT_EQ(before.at(24, 6), (Cell{U' ', 0x000000, 0x000000}));
  EXPECT_EQ(engine::DebugLines::of(rt).lines().size(), 5u);  // this frame's lines only, not five per frame
  engine::DebugLines::of(rt).set_shown(true);
  const auto& s = draw();
  // Row 1's lower pixels on columns 2..9 are red; the glyphs of row 0 stay (the line is below them).
  for (int x = 2; x <= 9; ++x) EXPECT_EQ(s.at(x, 1), (Cell{U'\u2580', 0x000000, 0xFF0000})) << x;
  EXPECT_EQ(s.at(1, 1).bg, 0x000000u);
  EXPECT_EQ(s.at(10, 1).bg, 0x000000u);
  EXPECT_EQ(s.at(4, 0).glyph, U'e');
  // The triangle's base on the lowest pixel row but one (screen y 2.5: row 6, its lower pixel), green.
  EXPECT_EQ(s.at(24, 6).bg, 0x00FF00u);
  EXPECT_EQ(s.at(24, 2).bg, 0x00FF00u);  // its top corner, screen y 10.5: row 2, lower pixel
  EXPECT_EQ(s.at(18, 6).bg, 0x000000u);
  // The long line: the whole bottom row's lower pixels blue.
  for (int x : {0, 15, 29}) EXPECT_EQ(s.at(x, 7).bg, 0x0000FFu) << x;
}

TEST(DebugLines, ALineLastsItsFrameOrItsTime) {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  rt.step(1.0 / 30);
  engine::Debug::DrawLine({0, 0}, {1, 1});
  engine::Debug::DrawLine({0, 0}, {2, 2}, {1, 1, 1, 1}, 0.5f);
  auto& lines = engine::DebugLines::of(rt);
  EXPECT_EQ(lines.lines().size(), 2u);
  rt.step(0.2);  // the untimed line is gone with its frame
  ASSERT_EQ(lines.lines().size(), 1u);
  EXPECT_EQ(lines.lines()[0].end.x, 2);
  rt.step(0.2);
  EXPECT_EQ(lines.lines().size(), 1u);
  rt.step(0.2);  // half a second of game time has passed
  EXPECT_TRUE(lines.lines().empty());
}

TEST_F(Compositor, TheScreenFollowsAResize) {
  image("Panel", *canvas, kel::test::fill(), kBlue);
  EXPECT_EQ(draw().width(), 30);
  screen.set_screen_size({12, 3});
  const auto& s = draw();
  EXPECT_EQ(s.width(), 12);
  EXPECT_EQ(s.height(), 3);
  EXPECT_EQ(s.at(11, 2).bg, 0x0000FFu);
}

}  // namespace

namespace {

TEST(ImmediateGuiLabels, TheFrameRateOverlayDrawsAboveTheUi) {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  kel::frontend::HeadlessFrontend screen{{30, 8}};
  rt.set_frontend(&screen);
  auto& canvas = kel::test::make_canvas(rt);
  auto& full = kel::test::make_rect(rt, "full", canvas, kel::test::fill());
  full.gameObject().AddComponent<engine::Image>().set_color({0, 0, 1, 1});
  auto& cap = rt.CreateGameObject("fps").AddComponent<Capability>();
  for (int i = 0; i < 45; ++i) rt.step(1.0 / 30);  // past one measurement
  const auto& frame = screen.frame();
  // (5, 5) in raster pixels is column 5, row 2; red text over the blue image.
  std::string row;
  for (int x = 5; x < 13; ++x) row += static_cast<char>(frame.at(x, 2).glyph);
  EXPECT_EQ(row, cap.labelText().substr(0, 8));
  EXPECT_EQ(row.substr(0, 4), "FPS:");
  EXPECT_EQ(frame.at(5, 2).fg, 0xFF0000u);
  EXPECT_EQ(frame.at(5, 2).bg, 0x0000FFu);
  EXPECT_EQ(frame.at(4, 2).glyph, U' ');  // nothing left of the label
  rt.Destroy(&cap.gameObject());
  rt.step(1.0 / 30);
  rt.step(1.0 / 30);
  EXPECT_EQ(screen.frame().at(5, 2).glyph, U' ');  // gone with its behaviour
}

}  // namespace

namespace {

TEST_F(Compositor, AWideGlyphTakesItsCellAndTheNext) {
  text("Wide", *canvas, at({0, 14}, {10, 2}),
       "a\xE4\xB8\xAD"
       "b");  // a中b, on the top row
  const auto& frame = draw();
  EXPECT_EQ(frame.at(1, 0).glyph, U'\u4E2D');
  EXPECT_EQ(frame.at(2, 0).glyph, kel::frontend::kWideTail);
  EXPECT_EQ(frame.at(3, 0).glyph, U'b');
  EXPECT_EQ(kel::frontend::to_text(frame).substr(0, 6),
            "a\xE4\xB8\xAD"
            "b\n");
  // An image over the glyph's second cell breaks the pair: the first shows the missing glyph.
  image("Cover", *canvas, at({2, 14}, {1, 2}), kRed);
  const auto& covered = draw();
  EXPECT_EQ(covered.at(1, 0).glyph, U'?');
  EXPECT_NE(covered.at(2, 0).glyph, kel::frontend::kWideTail);
}

TEST_F(Compositor, AWideGlyphCutByTheClipIsNotDrawn) {
  auto& mask = kel::test::make_rect(rt, "Mask", *canvas, at({0, 14}, {2, 2}));
  mask.gameObject().AddComponent<engine::RectMask2D>();
  text("Wide", mask, at({0, 0}, {10, 2}), "a\xE4\xB8\xAD");  // its second cell lies outside the mask
  const auto& frame = draw();
  EXPECT_EQ(frame.at(0, 0).glyph, U'a');
  EXPECT_NE(frame.at(1, 0).glyph, U'\u4E2D');
  EXPECT_NE(frame.at(2, 0).glyph, kel::frontend::kWideTail);
}

}  // namespace
