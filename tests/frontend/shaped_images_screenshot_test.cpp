// A panel of shaped images on the cell raster, headless on the fixed time step: a mirrored
// image, a rounded rectangle, a half-filled circle and a disabled button drawn with the grey
// shader, compared with golden screenshots (.txt and .png) and by the colours of chosen cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/base/color.h"
#include "engine/content/material.h"
#include "engine/render/shader_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "frontend/headless_frontend.h"
#include "frontend/screenshot.h"
#include "support/golden.h"
#include "support/temp_dir.h"
#include "support/ui_builder.h"
#include "ui/circle_image.h"
#include "ui/k4_button.h"
#include "ui/mirror_image.h"
#include "ui/round_rect_image.h"

namespace {

using engine::Color32;
using kel::frontend::Cell;

constexpr Color32 kClear{0, 0, 0, 0};

// The left half of a chevron: a band rising to the right, from dark to light blue.
std::shared_ptr<engine::Sprite> wing_sprite() {
  std::vector<Color32> px(8 * 8, kClear);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (y > x || y + 3 < x) continue;
      px[static_cast<size_t>(y) * 8 + x] = {static_cast<uint8_t>(20 + 20 * x), static_cast<uint8_t>(80 + 20 * x), 230,
                                            255};
    }
  }
  auto tex = std::make_shared<engine::Texture2D>("wing", 8, 8, std::move(px));
  return std::make_shared<engine::Sprite>("wing", tex, engine::Rect{0, 0, 8, 8});
}

// A white 12 x 12 sprite with corners rounded at a radius of 5 pixels and a border of 5.
std::shared_ptr<engine::Sprite> rounded_sprite() {
  constexpr int n = 12, r = 5;
  std::vector<Color32> px(n * n, Color32{255, 255, 255, 255});
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const float px_x = static_cast<float>(x) + 0.5f, px_y = static_cast<float>(y) + 0.5f;
      const float cx = std::clamp(px_x, static_cast<float>(r), static_cast<float>(n - r));
      const float cy = std::clamp(px_y, static_cast<float>(r), static_cast<float>(n - r));
      if (std::hypot(px_x - cx, px_y - cy) > r) px[static_cast<size_t>(y) * n + x] = kClear;
    }
  }
  auto tex = std::make_shared<engine::Texture2D>("rounded", n, n, std::move(px));
  auto s = std::make_shared<engine::Sprite>("rounded", tex, engine::Rect{0, 0, n, n});
  s->border = {r, r, r, r};
  return s;
}

class ShapedImagesScreenshot : public ::testing::Test {
 protected:
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  kel::frontend::HeadlessFrontend screen{{60, 24}};  // 60 x 48 units
  engine::RectTransform* canvas = nullptr;
  void SetUp() override {
    rt.set_frontend(&screen);
    canvas = &kel::test::make_canvas(rt);
  }
  // A rectangle of `size` around `centre` (units from the lower-left corner), pivot in its middle.
  engine::GameObject& place(const char* name, engine::Transform& parent, engine::Vector2 centre, engine::Vector2 size) {
    return kel::test::make_rect(rt, name, parent, {{0, 0}, {0, 0}, {0.5f, 0.5f}, size, centre}).gameObject();
  }
  engine::Text& label(engine::Transform& parent, engine::Vector2 centre, float width, const char* s) {
    auto& t = place("Label", parent, centre, {width, 2}).AddComponent<engine::Text>();
    t.set_text(s);
    t.alignment = engine::TextAnchor::MiddleCenter;
    t.raycastTarget = false;
    return t;
  }
};

TEST_F(ShapedImagesScreenshot, APanelOfShapesMatchesItsGoldensCellForCell) {
  auto& panel = kel::test::make_rect(rt, "Panel", *canvas, kel::test::fill());
  panel.gameObject().AddComponent<engine::Image>().set_color({0.08f, 0.1f, 0.15f, 1});

  label(panel, {18, 46}, 24, "mirror");
  // Two columns and two units a texel: no pixel centre falls on a texel edge.
  auto& wing = place("Wing", panel, {18, 34}, {32, 16});
  wing.AddComponent<engine::Image>().set_sprite(wing_sprite());
  wing.AddComponent<Tolvo::UI::MirrorImage>();

  label(panel, {48, 46}, 20, "round");
  auto& round = place("Round", panel, {48, 34}, {20, 12}).AddComponent<Tolvo::UI::RoundRectImage>();
  round.set_sprite(rounded_sprite());
  round.set_color({0.25f, 0.72f, 0.31f, 1});
  round.set_radius(10);  // corner cells of 5 units: the sprite's border, one texel a unit

  auto& disk = place("Disk", panel, {16, 12}, {20, 20}).AddComponent<Tolvo::UI::CircleImage>();
  disk.set_color({0.9f, 0.33f, 0.29f, 1});
  disk.showPercent = 0.5f;
  disk.segements = 48;

  label(panel, {46, 19}, 20, "disabled");
  auto& button_go = place("Button", panel, {46, 12}, {20, 6});
  auto& button = button_go.AddComponent<engine::Image>();
  button.set_color({0.18f, 0.42f, 0.87f, 1});
  engine::Text& caption = label(button_go.transform(), {10, 3}, 20, "Sign in");
  // A real button, disabled: its image takes the grey material "UI/ImageGreyShader", its label the
  // disabled colour.
  auto& k4 = button_go.AddComponent<K4Engine::K4Button>();
  k4.Images.push_back(engine::Ref<engine::Image>(&button));
  k4.Texts.push_back(engine::Ref<engine::Text>(&caption));
  k4.SetState(K4Engine::ButtonState::Disable);

  for (int i = 0; i < 3; ++i) rt.step(1.0 / 30);
  const auto& s = screen.frame();

  EXPECT_EQ(kel::test::compare_golden("frontend/shaped_images.txt", kel::frontend::to_text(s)), "");
  kel::test::TempDir dir;
  const std::string png = (dir.path() / "shapes.png").string();
  std::string error;
  ASSERT_TRUE(kel::frontend::write_png(s, png, error)) << error;
  EXPECT_EQ(kel::test::compare_golden_png("frontend/shaped_images.png", png), "");

  // The chevron is its own mirror image about the rectangle's middle (columns 2..33, rows 3..10).
  const uint32_t back = s.at(0, 23).bg;
  int art = 0;
  for (int row = 3; row <= 10; ++row) {
    for (int col = 2; col < 18; ++col) {
      EXPECT_EQ(s.at(col, row), s.at(35 - col, row)) << col << ", " << row;
      art += s.at(col, row).bg != back;
    }
  }
  EXPECT_EQ(art, 52) << "the chevron's texels, two columns each";
  // The rounded rectangle (columns 38..57, rows 4..9): its corner cell shows the panel, its
  // edges' middles and its centre are green.
  EXPECT_EQ(s.at(38, 4).bg, back);
  EXPECT_EQ(s.at(57, 9).bg, back);
  for (const auto& [col, row] : {std::pair{47, 4}, {38, 6}, {57, 7}, {47, 7}}) {
    EXPECT_EQ(s.at(col, row).bg, 0x40B84Fu) << col << ", " << row;
  }
  // The disk (radius 10 around (16, 12) units, rows 13..22): the upper half in its colour, the
  // lower half grey, and no pixel inside it left out between its triangles.
  for (int row = 13; row <= 22; ++row) {
    for (int col = 6; col < 26; ++col) {
      const Cell& c = s.at(col, row);
      for (int half = 0; half < 2; ++half) {
        const uint32_t px = half ? c.bg : c.fg;
        const float dx = static_cast<float>(col) + 0.5f - 16, dy = 48 - (2.0f * row + 0.5f + half) - 12;
        const bool inside = std::hypot(dx, dy) < 9.5f;
        if (px == back) {
          EXPECT_FALSE(inside) << "a hole at " << col << ", " << row << (half ? " lower" : " upper");
          continue;
        }
        const uint32_t r = px >> 16 & 0xFF, g = px >> 8 & 0xFF, b = px & 0xFF;
        if (dy > 0.5f) {
          EXPECT_GT(r, g) << std::hex << px << " at " << col << ", " << row;
        } else if (dy < -0.5f) {
          EXPECT_TRUE(r == g && g == b) << std::hex << px << " at " << col << ", " << row;
        }
      }
    }
  }
  // The disabled button: the luminance of its blue, in every cell of it that has no glyph.
  const auto grey = static_cast<uint32_t>(std::lround(engine::luminance({0.18f, 0.42f, 0.87f, 1}) * 255));
  for (const auto& [col, row] : {std::pair{36, 17}, {55, 19}, {40, 18}}) {
    EXPECT_EQ(s.at(col, row).bg, grey << 16 | grey << 8 | grey) << col << ", " << row;
  }
  EXPECT_EQ(s.at(42, 18).glyph, U'S');
}

}  // namespace
