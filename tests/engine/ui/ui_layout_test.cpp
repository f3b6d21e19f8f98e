// Rectangle layout: anchors, pivot, anchored position, size delta, scale and rotation, the root
// canvas sized to the screen, and the draw order that sibling order and canvases give.
#include <gtest/gtest.h>

#include "engine/base/logger.h"
#include "engine/content/prefab.h"
#include "engine/scene/prefab_build.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform_utility.h"
#include "engine/ui/ui_draw_list.h"
#include "support/ui_builder.h"

namespace {

using engine::Rect;
using engine::RectTransform;
using engine::Vector2;
using kel::test::RectSpec;

// Fixture shared by the layout tests. Each test gets its own runtime and a fake screen it can
// resize, and bounds are checked in UI units with y growing upwards.
class UiLayout : public ::testing::Test {
 protected:
  engine::ManualClock clock;
  // Declared after the clock because members are constructed in declaration order and the runtime
  // is built from it.
  engine::Runtime rt{clock};
  // A cell is one unit wide and two units high, so 30 rows give 60 units. A later set_size({40,
  // 10}) therefore means 40 x 20 units.
  kel::test::FixedScreen screen{{100, 30}};  // 100 x 60 UI units
  void SetUp() override { rt.set_frontend(&screen); }
};

// Compares each side on its own with a small tolerance, since layout is float arithmetic. The
// checks are non-fatal, so one run reports every side that is off, labelled with `what`.
void expect_rect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-4) << what;
  EXPECT_NEAR(got.y, want.y, 1e-4) << what;
  EXPECT_NEAR(got.width, want.width, 1e-4) << what;
  EXPECT_NEAR(got.height, want.height, 1e-4) << what;
}

struct LayoutCase {
  const char* name;
  // Brace order is lower anchor, upper anchor, pivot, size delta, anchored position.
  RectSpec layout;
  Rect screen;  // expected bounds on the 100 x 60 screen
};

// Per axis, the size is the anchor span times the parent size plus the size delta, and the pivot
// lands at its anchor reference point plus the anchored position. In "stretched, shrunk and
// shifted" the width is 100 - 4 = 96 and the pivot is at x = 50 + 1 = 51, so the left edge is 51 -
// 0.5 * 96 = 3.
const LayoutCase kCases[] = {
    {"stretched fills the parent", kel::test::fill(), {0, 0, 100, 60}},
    {"centred point anchors", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {20, 10}, {0, 0}}, {40, 25, 20, 10}},
    {"pivot at the lower left moves the rect up and right",
     {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {20, 10}, {0, 0}},
     {50, 30, 20, 10}},
    {"pivot at the upper right moves it down and left",
     {{0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1}, {20, 10}, {0, 0}},
     {30, 20, 20, 10}},
    {"upper-right corner anchor with an inset", {{1, 1}, {1, 1}, {1, 1}, {10, 4}, {-2, -2}}, {88, 54, 10, 4}},
    {"horizontal stretch minus margins", {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-10, 6}, {0, 0}}, {5, 27, 90, 6}},
    {"anchors at a quarter and three quarters",
     {{0.25f, 0.25f}, {0.75f, 0.75f}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
     {25, 15, 50, 30}},
    {"stretched, shrunk and shifted", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-4, -2}, {1, 0}}, {3, 1, 96, 58}},
    {"lower-left pin", kel::test::at({7, 3}, {5, 2}), {7, 3, 5, 2}},
};

TEST_F(UiLayout, AnchorsPivotSizeAndPositionGiveTheRectangle) {
  auto& canvas = kel::test::make_canvas(rt);
  for (const auto& c : kCases) {
    // The cases pile up as siblings under one canvas. That is harmless because a rectangle is laid
    // out from its parent alone.
    auto& r = kel::test::make_rect(rt, c.name, canvas, c.layout);
    expect_rect(r.worldBounds(), c.screen, c.name);
    // The local rect is relative to the pivot.
    EXPECT_NEAR(r.rect().x, -c.layout.pivot.x * c.screen.width, 1e-4) << c.name;
  }
}

TEST_F(UiLayout, StretchedChildFollowsTheScreenWhenItIsResized) {
  auto& canvas = kel::test::make_canvas(rt);
  auto& panel = kel::test::make_rect(rt, "panel", canvas, kel::test::fill());
  auto& corner = kel::test::make_rect(rt, "corner", panel, {{1, 0}, {1, 0}, {1, 0}, {6, 2}, {0, 0}});
  expect_rect(canvas.worldBounds(), {0, 0, 100, 60}, "canvas");
  expect_rect(corner.worldBounds(), {94, 0, 6, 2}, "corner before");
  // No layout call follows the resize, so the bounds read next have to reflect the new screen by
  // themselves. The corner keeps its size and moves to x = 40 - 6 = 34.
  screen.set_size({40, 10});
  expect_rect(panel.worldBounds(), {0, 0, 40, 20}, "panel after");
  expect_rect(corner.worldBounds(), {34, 0, 6, 2}, "corner after");
  // The anchored position is measured from the anchor, so moving the anchor with the screen leaves
  // it unchanged.
  EXPECT_EQ(corner.anchoredPosition(), Vector2(0, 0));
}

TEST_F(UiLayout, RootCanvasScalesToTheScreen) {
  auto& canvas = kel::test::make_canvas(rt);
  auto& scaler = canvas.gameObject().AddComponent<engine::CanvasScaler>();
  scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
  scaler.referenceResolution = {50, 30};
  scaler.matchWidthOrHeight = 0;  // the width decides: 100 / 50 = 2
  auto& box = kel::test::make_rect(rt, "box", canvas, {{0, 0}, {0, 0}, {0, 0}, {10, 5}, {1, 1}});
  // At scale 2 the canvas needs only 100 / 2 by 60 / 2 of its own units to cover the screen, and
  // its centred pivot puts the lower-left corner at minus half of that.
  expect_rect(canvas.rect(), {-25, -15, 50, 30}, "canvas in its own units");
  expect_rect(canvas.worldBounds(), {0, 0, 100, 60}, "canvas on screen");
  // Position and size both take the scale: 1 * 2 = 2, 10 * 2 = 20 and 5 * 2 = 10.
  expect_rect(box.worldBounds(), {2, 2, 20, 10}, "box");
  scaler.matchWidthOrHeight = 1;  // the height: 60 / 30 = 2 as well
  expect_rect(box.worldBounds(), {2, 2, 20, 10}, "box by height");
  scaler.uiScaleMode = engine::CanvasScaler::ScaleMode::ConstantPixelSize;
  scaler.scaleFactor = 0.5f;
  expect_rect(box.worldBounds(), {0.5f, 0.5f, 5, 2.5f}, "box at half scale");
  // Without a frontend the screen is 80 x 25 cells.
  rt.set_frontend(nullptr);
  // The canvas still covers the whole screen although the scale factor is 0.5: 80 columns by 25
  // rows of two units each.
  expect_rect(canvas.worldBounds(), {0, 0, 80, 50}, "default screen");
}

TEST_F(UiLayout, AWriteToLocalPositionBecomesTheAnchoredPosition) {
  auto& canvas = kel::test::make_canvas(rt);
  auto& box = kel::test::make_rect(rt, "box", canvas, {{0, 0}, {0, 0}, {0, 0}, {10, 4}, {5, 5}});
  EXPECT_EQ(box.anchoredPosition(), Vector2(5, 5));
  // The canvas's lower-left corner is at (-50, -30) of its centre.
  box.localPosition = {-40, -20, 0};
  // The anchor is that corner, so the result is -40 - (-50) = 10 and -20 - (-30) = 10.
  EXPECT_EQ(box.anchoredPosition(), Vector2(10, 10));
  expect_rect(box.worldBounds(), {10, 10, 10, 4}, "moved");
  // The opposite direction: a zero offset from the anchor puts the local position on the corner
  // itself.
  box.set_anchoredPosition({0, 0});
  EXPECT_EQ(box.localPosition.x, -50);
  EXPECT_EQ(box.localPosition.y, -30);
}

TEST_F(UiLayout, SyncLayoutWritesTheFieldsTheLayoutGives) {
  auto& canvas = kel::test::make_canvas(rt);
  auto& box = kel::test::make_rect(rt, "box", canvas, {{1, 1}, {1, 1}, {0.5f, 0.5f}, {4, 4}, {-2, -2}});
  screen.set_size({20, 10});  // the parent changed size after the position was written
  engine::UIDrawList list;
  // The list's contents are not looked at. Collecting is what brings the stored position and size
  // fields up to date with the resized screen.
  list.collect(rt);
  EXPECT_EQ(canvas.localPosition, engine::Vector3(10, 10, 0));
  EXPECT_EQ(canvas.sizeDelta, Vector2(20, 20));
  // The canvas is now 20 x 20, so its upper-right corner is (10, 10) from its centre, and the
  // anchored offset of -2 gives 8.
  EXPECT_EQ(box.localPosition, engine::Vector3(8, 8, 0));
  EXPECT_EQ(box.anchoredPosition(), Vector2(-2, -2));
}

TEST_F(UiLayout, OffsetsAndEdgesKeepTheRestOfTheRectangle) {
  auto& canvas = kel::test::make_canvas(rt);
  auto& r = kel::test::make_rect(rt, "r", canvas, kel::test::fill());
  r.set_offsetMin({2, 4});
  r.set_offsetMax({-6, -8});
  // The offsets are distances from the lower-left and upper-right anchors: the width is 100 - 2 -
  // 6 = 92 and the height is 60 - 4 - 8 = 48.
  expect_rect(r.worldBounds(), {2, 4, 92, 48}, "offsets");
  EXPECT_EQ(r.offsetMin(), Vector2(2, 4));
  EXPECT_EQ(r.offsetMax(), Vector2(-6, -8));
  r.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 50);
  EXPECT_NEAR(r.worldBounds().width, 50, 1e-4);
  r.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 3, 10);
  // The inset is measured down from the parent's top edge: 60 - 3 = 57.
  EXPECT_NEAR(r.worldBounds().yMax(), 57, 1e-4);
  EXPECT_NEAR(r.worldBounds().height, 10, 1e-4);
  r.SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 1, 8);
  EXPECT_NEAR(r.worldBounds().xMin(), 1, 1e-4);
  EXPECT_NEAR(r.worldBounds().width, 8, 1e-4);
}

TEST_F(UiLayout, ScaleAndRotationTurnAroundThePivot) {
  auto& canvas = kel::test::make_canvas(rt);
  auto& r = kel::test::make_rect(rt, "r", canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 4}, {0, 0}});
  r.localScale = {2, 3, 1};
  // The pivot is the lower-left corner, so it stays at (50, 30) while the size grows to 10 * 2 by
  // 4 * 3.
  expect_rect(r.worldBounds(), {50, 30, 20, 12}, "scaled");
  r.localScale = {1, 1, 1};
  r.localEulerAngles = {0, 0, 90};
  const auto c = r.GetWorldCorners();  // lower left, upper left, upper right, lower right
  EXPECT_NEAR(c[0].x, 50, 1e-4);
  EXPECT_NEAR(c[0].y, 30, 1e-4);
  EXPECT_NEAR(c[3].x, 50, 1e-4);  // (10, 0) turned a quarter counter-clockwise
  EXPECT_NEAR(c[3].y, 40, 1e-4);
  EXPECT_NEAR(c[1].x, 46, 1e-4);  // (0, 4)
  EXPECT_NEAR(c[1].y, 30, 1e-4);
  Vector2 local;
  // The point is (-1, 5) from the pivot. Undoing the quarter turn maps (x, y) to (y, -x), which
  // gives (5, 1), inside the 10 x 4 rectangle.
  ASSERT_TRUE(engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(r, {49, 35}, nullptr, local));
  EXPECT_NEAR(local.x, 5, 1e-4);
  EXPECT_NEAR(local.y, 1, 1e-4);
  EXPECT_TRUE(engine::RectTransformUtility::RectangleContainsScreenPoint(r, {49, 35}));
  // This one is (1, 5) from the pivot and turns back to (5, -1), just below the local rectangle.
  EXPECT_FALSE(engine::RectTransformUtility::RectangleContainsScreenPoint(r, {51, 35}));
  // A rectangle scaled to nothing has no local point.
  r.localScale = {0, 1, 1};
  EXPECT_FALSE(engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(r, {49, 35}, nullptr, local));
}

TEST_F(UiLayout, SiblingOrderAndCanvasOrderGiveTheDrawingOrder) {
  auto& back_canvas = kel::test::make_canvas(rt, "Back", 5);
  auto& front_canvas = kel::test::make_canvas(rt, "Front", 10);
  auto add = [&](const char* name, engine::Transform& parent) -> engine::Image& {
    return kel::test::make_rect(rt, name, parent, kel::test::fill()).gameObject().AddComponent<engine::Image>();
  };
  add("f1", front_canvas);
  auto& b1 = add("b1", back_canvas);
  auto& b2 = add("b2", back_canvas);
  auto& b2child = add("b2child", b2.transform());
  auto& nested = kel::test::make_rect(rt, "Nested", back_canvas, kel::test::fill());
  auto& nested_canvas = nested.gameObject().AddComponent<engine::Canvas>();
  // Takes the nested canvas out of its parent's sequence, so its own order of 20 puts it after
  // Front's 10.
  nested_canvas.overrideSorting = true;
  nested_canvas.sortingOrder = 20;
  add("n1", nested);
  // Collects into a fresh list on every call, so each check sees the current hierarchy and flags.
  auto order = [&] {
    engine::UIDrawList list;
    list.collect(rt);
    std::string names;
    for (const auto& item : list.items()) names += item.graphic->gameObject().name() + " ";
    return names;
  };
  // Canvases go by rising sorting order, and inside one a parent comes before its children and
  // siblings follow their order.
  EXPECT_EQ(order(), "b1 b2 b2child f1 n1 ");
  b1.transform().SetAsLastSibling();  // now after b2 and the nested canvas
  EXPECT_EQ(order(), "b2 b2child b1 f1 n1 ");
  // Deactivating the object also removes b2child, whereas disabling b1 below switches off just
  // that component.
  b2.gameObject().SetActive(false);  // an inactive subtree draws nothing
  b1.set_enabled(false);             // nor does a disabled graphic
  EXPECT_EQ(order(), "f1 n1 ");
  b2.gameObject().SetActive(true);
  b2child.set_enabled(false);
  nested_canvas.overrideSorting = false;  // drawn inline with its parent canvas again
  front_canvas.gameObject().GetComponent<engine::Canvas>()->sortingOrder = 0;
  // Front, now at 0, precedes Back at 5. The nested order of 20 no longer counts, so n1 takes
  // Nested's sibling place after b2, while b1 and b2child stay disabled.
  EXPECT_EQ(order(), "f1 b2 n1 ");
}

TEST_F(UiLayout, SceneFilesBuildUiTrees) {
  // Created before parsing so that it captures messages from both the parse and the build.
  engine::LogCapture log;
  auto data = engine::parse_scene(R"({"roots": [{"name": "UI", "components": [
      {"type": "engine.RectTransform"}, {"type": "engine.Canvas", "sortingOrder": 3}],
     "children": [{"name": "Box", "components": [
      {"type": "engine.RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
       "sizeDelta": [10, 4], "anchoredPosition": [-1, 2]},
      {"type": "engine.Image", "color": "#FF0000", "imageType": "Sliced", "raycastTarget": false}]}]}]})",
                                  "Scenes/Test.scene");
  ASSERT_TRUE(data);
  auto roots = engine::build_objects(rt, *data, {});
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0]->GetComponent<engine::Canvas>()->sortingOrder, 3);
  // The cast gives null both when there is no such child and when it was built with a plain
  // transform, so the next check covers both.
  auto* box = dynamic_cast<RectTransform*>(roots[0]->transform().Find("Box"));
  ASSERT_NE(box, nullptr);
  // The pivot is the lower-right corner, placed at x = 100 - 1 = 99, so the left edge is 99 - 10 =
  // 89.
  expect_rect(box->worldBounds(), {89, 2, 10, 4}, "Box");
  auto* image = box->GetComponent<engine::Image>();
  ASSERT_NE(image, nullptr);
  EXPECT_FALSE(image->raycastTarget);
  EXPECT_EQ(image->type, engine::Image::Type::Sliced);
  // A six-digit colour carries no alpha and is read as fully opaque.
  EXPECT_EQ(image->color(), (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ(log.count("", static_cast<int>(engine::LogLevel::Error)), 0) << log.text();
}

}  // namespace
