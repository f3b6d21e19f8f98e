// The renderer as a component on a real UI label: the grid handed to the label every frame,
// controllers in drawing order, the template coming back where nobody draws, the last picture
// kept when no controller is left, controllers appended during a tick, and what the screen shows.
#include "ascii/ascii_renderer.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/base/logger.h"
#include "engine/content/font_asset.h"
#include "engine/ui/text.h"
#include "frontend/headless_frontend.h"
#include "support/motion_fixtures.h"
#include "support/ui_builder.h"

using namespace kel::test;

namespace {

// A renderer whose controllers the test adds and removes, stepped like the real subclasses.
class TestRenderer : public ASCIIRenderer {
 public:
  void Update() override { Tick(); }
  void LateUpdate() override { Render(); }
  std::vector<std::shared_ptr<ASCIIMotionController>>& list() { return m_ControllerList; }
};

// A motion of one clip, one frame that draws `glyph` in `color` at each of `cells`.
MotionProRef Picture(char16_t glyph, const char* color, std::vector<std::pair<int, int>> cells, int delay = 100000) {
  FrameSpec f;
  f.delay = delay;
  std::vector<ElementSpec> elements;
  for (auto [x, y] : cells) elements.push_back({x, y, glyph, ColorUnits(color)});
  f.elements = elements;
  return MakeMotion({{"Idle", {f}, std::nullopt}});
}

std::shared_ptr<ASCIIMotionController> Playing(MotionProRef motion) {
  auto c = std::make_shared<ASCIIMotionController>();
  c->Init("test", std::move(motion));
  c->PlayWithIndex(0);
  return c;
}

class Renderer : public ::testing::Test {
 protected:
  void SetUp() override {
    rt.set_frontend(&screen);
    auto& canvas = make_canvas(rt);
    auto& rect = make_rect(rt, "Art", canvas, fill());
    label = &rect.gameObject().AddComponent<engine::Text>();
    label->horizontalOverflow = engine::HorizontalWrapMode::Overflow;
    label->font = std::make_shared<engine::FontAsset>();  // the renderer loads one only for a label without
    label->SetText(GridTemplate(kColumns, kRows));
    renderer = &AddRenderer(rect.gameObject());
  }
  TestRenderer& AddRenderer(engine::GameObject& go) {
    auto made = std::make_unique<TestRenderer>();
    made->xAmount = kColumns;
    made->yAmount = kRows;
    auto& r = *made;
    go.AddComponent(std::move(made));
    return r;
  }
  // The label's glyphs as rows of text ('.' is the template's glyph).
  std::string Shown() const {
    std::string out;
    const auto units = label->units();
    for (int y = 0; y < kRows; ++y) {
      for (int x = 0; x < kColumns; ++x) out += static_cast<char>(units[16 * (x + y * (kColumns + 1)) + 15]);
      out += '\n';
    }
    return out;
  }

  static constexpr int kColumns = 4;
  static constexpr int kRows = 2;
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  kel::frontend::HeadlessFrontend screen{{10, 3}};
  engine::Text* label = nullptr;
  TestRenderer* renderer = nullptr;
};

}  // namespace

TEST_F(Renderer, TheTemplateIsTheLabelsTextAtCreation) {
  EXPECT_EQ(renderer->tmp.get(), label) << "the label on its own object";
  ASSERT_EQ(renderer->grid().clearChars().size(), label->units().size());
  EXPECT_EQ(renderer->grid().clearChars()[15], '.');
  label->set_text("later text is not the template");
  EXPECT_EQ(renderer->grid().clearChars()[15], '.');
}

TEST_F(Renderer, LaterControllersDrawOverEarlierOnesAndUndrawnCellsComeBack) {
  auto a = Playing(Picture('a', "FF0000", {{0, 0}, {1, 0}}));
  auto b = Playing(Picture('b', "00FF00", {{1, 0}, {3, 1}}));
  renderer->list() = {a, b};
  rt.step(1.0 / 30);
  EXPECT_EQ(Shown(), "ab..\n...b\n");
  // What the screen shows: each glyph in its cell's colour.
  EXPECT_EQ(screen.frame().at(0, 0), (kel::frontend::Cell{U'a', 0xFF0000, 0x000000}));
  EXPECT_EQ(screen.frame().at(1, 0).fg, 0x00FF00u);
  EXPECT_EQ(screen.frame().at(2, 0), (kel::frontend::Cell{U'.', 0x000000, 0x000000}));
  b->SetPosition(-1, 0);  // b moves left: (0, 0) and (2, 1); (1, 0) is a's again, (3, 1) the template's
  rt.step(1.0 / 30);
  EXPECT_EQ(Shown(), "ba..\n..b.\n");
}

TEST_F(Renderer, WithNoControllerLeftTheLastPictureStays) {
  renderer->list() = {Playing(Picture('x', "FFFFFF", {{2, 1}}))};
  rt.step(1.0 / 30);
  EXPECT_EQ(Shown(), "....\n..x.\n");
  renderer->list().clear();
  rt.step(1.0 / 30);
  rt.step(1.0 / 30);
  EXPECT_EQ(Shown(), "....\n..x.\n");
}

TEST_F(Renderer, AControllerAppendedDuringTheTickIsUpdatedInTheSameTick) {
  // A one-frame clip of delay 0 reports its end at its first update; its listener appends another.
  auto first = Playing(Picture('1', "FFFFFF", {{0, 0}}, 0));
  auto second = Playing(Picture('2', "FFFFFF", {{1, 0}}));
  first->AddMotionEndListener(ASCIIMotionController::MotionEndListener::Unique([&] {
    if (renderer->list().size() == 1) renderer->list().push_back(second);
  }));
  renderer->list() = {first};
  rt.step(1.0 / 30);
  EXPECT_EQ(renderer->list().size(), 2u);
  EXPECT_TRUE(second->currentFrame()) << "updated in the tick it was appended in";
  EXPECT_EQ(Shown(), "12..\n....\n");
}

TEST_F(Renderer, AnEmptyLabelGetsABlankTemplateOfTheGridsSize) {
  engine::LogCapture log;
  auto& rect = make_rect(rt, "Blank", *label->transform().parent(), fill());
  auto& blank = rect.gameObject().AddComponent<engine::Text>();
  blank.font = std::make_shared<engine::FontAsset>();
  TestRenderer& r = AddRenderer(rect.gameObject());
  EXPECT_FALSE(log.contains("too few")) << log.text();
  EXPECT_EQ(blank.units(), kel::ascii::BlankTemplate(4, 2));
  EXPECT_EQ(blank.units().size(), 16u * (4 + 1) * 2);
  r.list() = {Playing(Picture('z', "FFFFFF", {{0, 0}, {3, 1}}))};
  rt.step(1.0 / 30);
  EXPECT_EQ(blank.units()[15], u'z');
  EXPECT_EQ(blank.units()[16 * (3 + 1 * 5) + 15], u'z');
}

TEST_F(Renderer, ATemplateTooShortForItsGridIsReportedAndDrawnOnlyWhereItHolds) {
  engine::LogCapture log;
  auto& rect = make_rect(rt, "Short", *label->transform().parent(), fill());
  auto& short_label = rect.gameObject().AddComponent<engine::Text>();
  short_label.font = std::make_shared<engine::FontAsset>();
  short_label.SetText(GridTemplate(4, 1));  // one row for a grid of two
  TestRenderer& r = AddRenderer(rect.gameObject());
  EXPECT_TRUE(log.contains("too few for 4 x 2 cells; only 1 rows are drawn")) << log.text();
  r.list() = {Playing(Picture('z', "FFFFFF", {{0, 0}, {0, 1}, {3, 1}}))};
  rt.step(1.0 / 30);
  ASSERT_EQ(short_label.units().size(), GridTemplate(4, 1).size());
  EXPECT_EQ(short_label.units()[15], u'z');
}

// A 5 x 3 grid on a 40 x 12 screen, in labels placed and aligned in several ways: a glyph written
// at each grid cell shows on some screen cell, and the pointer at that screen cell's centre (where
// a frontend puts its events) maps back to the same grid cell. Points beside the grid are outside.
TEST(RendererCells, APointerOnTheScreenNamesTheGridCellDrawnThere) {
  struct Placement {
    engine::Vector2 position, size;  // lower-left corner and size of the label, in units
    engine::TextAnchor alignment;
  };
  const Placement placements[] = {
      {{0, 0}, {40, 24}, engine::TextAnchor::UpperLeft},
      {{3.4f, 5.2f}, {5, 6}, engine::TextAnchor::UpperLeft},
      {{7, 3}, {20, 15}, engine::TextAnchor::MiddleCenter},
      {{10.6f, 0}, {13, 11}, engine::TextAnchor::LowerRight},
  };
  constexpr int kW = 5, kH = 3, kScreenRows = 12;
  for (const auto& p : placements) {
    engine::ManualClock clock;
    engine::Runtime rt{clock};
    kel::frontend::HeadlessFrontend screen{{40, kScreenRows}};
    rt.set_frontend(&screen);
    auto& rect = make_rect(rt, "Art", make_canvas(rt), at(p.position, p.size));
    auto& label = rect.gameObject().AddComponent<engine::Text>();
    label.font = std::make_shared<engine::FontAsset>();
    label.alignment = p.alignment;
    label.SetText(GridTemplate(kW, kH));
    auto made = std::make_unique<TestRenderer>();
    made->xAmount = kW;
    made->yAmount = kH;
    TestRenderer& renderer = *made;
    rect.gameObject().AddComponent(std::move(made));
    for (int gy = 0; gy < kH; ++gy) {
      for (int gx = 0; gx < kW; ++gx) {
        renderer.list() = {Playing(Picture('#', "FFFFFF", {{gx, gy}}))};
        rt.step(1.0 / 30);
        int found = 0, sx = -1, sy = -1;
        for (int y = 0; y < kScreenRows; ++y)
          for (int x = 0; x < 40; ++x)
            if (screen.frame().at(x, y).glyph == U'#') ++found, sx = x, sy = y;
        ASSERT_EQ(found, 1) << gx << "," << gy;
        int32_t column = -1, row = -1;
        const engine::Vector2 centre{sx + 0.5f, 2.0f * kScreenRows - 2.0f * sy - 1.0f};
        EXPECT_TRUE(renderer.ScreenPointToCell(centre, column, row));
        EXPECT_EQ(column, gx);
        EXPECT_EQ(row, gy);
        // The corners of that screen cell name it too.
        EXPECT_TRUE(renderer.ScreenPointToCell({sx + 0.01f, centre.y + 0.99f}, column, row));
        EXPECT_EQ(std::pair(column, row), std::pair(gx, gy));
        EXPECT_TRUE(renderer.ScreenPointToCell({sx + 0.99f, centre.y - 0.99f}, column, row));
        EXPECT_EQ(std::pair(column, row), std::pair(gx, gy));
        if (gx == 0) {
          EXPECT_FALSE(renderer.ScreenPointToCell({centre.x - 1, centre.y}, column, row));
          EXPECT_EQ(column, -1);
        }
        if (gy == kH - 1) {
          EXPECT_FALSE(renderer.ScreenPointToCell({centre.x, centre.y - 2}, column, row));
          EXPECT_EQ(row, kH);
        }
      }
    }
  }
}
