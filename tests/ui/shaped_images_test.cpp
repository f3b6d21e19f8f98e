// The shaped images' meshes and hit tests: mirrored copies, the rounded layout from a bordered
// sprite, the circular progress disk and its rim test, the polygon hit area and the invisible one.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/base/color.h"
#include "engine/content/prefab.h"
#include "engine/physics/polygon_collider_2d.h"
#include "engine/scene/component_types.h"
#include "engine/scene/instantiate.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "support/ui_builder.h"
#include "ui/circle_image.h"
#include "ui/custom_image.h"
#include "ui/empty4_raycast.h"
#include "ui/mirror_image.h"
#include "ui/round_rect_image.h"
#include "ui/shaped_image_registration.h"

namespace {

using engine::Color32;
using engine::UIVertex;
using engine::Vector2;
using Tolvo::UI::CircleImage;
using Tolvo::UI::MirrorImage;
using Tolvo::UI::RoundRectImage;
using MirrorType = MirrorImage::MirrorType;

// An 8 x 8 sprite with a nine-slice border (left, bottom, right, top) in pixels.
std::shared_ptr<engine::Sprite> sprite(engine::SpriteBorder border) {
  // Every texel is white and the sprite covers the whole texture, so uv runs from 0 to 1 across it
  // and its native size is 8 x 8. The border is set after construction and decides how many cells
  // a sliced image gets.
  auto tex = std::make_shared<engine::Texture2D>("t", 8, 8, std::vector<Color32>(64, Color32{255, 255, 255, 255}));
  auto s = std::make_shared<engine::Sprite>("t", tex, engine::Rect{0, 0, 8, 8});
  s->border = border;
  return s;
}
// The same border on all four sides; with the default of 0 the sprite has no border, which is what
// the simple, filled and tiled cases use.
std::shared_ptr<engine::Sprite> sprite(float border = 0) { return sprite({border, border, border, border}); }

// Gives the mesh as a plain triangle list, three vertices per triangle, so one quad comes out as 6
// entries and not 4. The counts in the mirror tests are counts of this list.
std::vector<UIVertex> stream(engine::Graphic& g) {
  std::vector<UIVertex> out;
  g.mesh().GetUIVertexStream(out);
  return out;
}

// The distinct x positions, sorted. Shared corners collapse to one entry, so the set shows the
// columns of a layout. The comparison is exact, so the test sizes are chosen to give coordinates
// that a float holds without error.
std::set<float> xs(const std::vector<UIVertex>& vs) {
  std::set<float> s;
  for (const auto& v : vs) s.insert(v.position.x);
  return s;
}
std::set<float> ys(const std::vector<UIVertex>& vs) {
  std::set<float> s;
  for (const auto& v : vs) s.insert(v.position.y);
  return s;
}

// The clock is declared before the runtime that refers to it, so it is built first and destroyed
// last. The canvas and event system are plain pointers to objects made in the runtime, and each
// test gets a fresh set.
class ShapedImages : public ::testing::Test {
 protected:
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  kel::test::FixedScreen screen{{60, 20}};  // 60 x 40 units; the canvas's centre is (30, 20)
  engine::RectTransform* canvas = nullptr;
  engine::EventSystem* events = nullptr;
  void SetUp() override {
    rt.set_frontend(&screen);
    canvas = &kel::test::make_canvas(rt);
    events = &rt.CreateGameObject("EventSystem").AddComponent<engine::EventSystem>();
  }
  // A rectangle of `size` centred on the canvas.
  engine::GameObject& centred(const char* name, Vector2 size) {
    // Anchors and pivot all sit in the middle, so a rectangle's local coordinates run from minus
    // half its size to plus half of it. The expected vertex positions rely on this: a size of {20,
    // 10} means x -10..10 and y -5..5.
    return kel::test::make_rect(rt, name, *canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, size, {0, 0}})
        .gameObject();
  }
  // Takes a point in canvas coordinates, not local ones, and turns the topmost hit into a name. A
  // miss becomes "none", so hits and misses can share one table of expected strings.
  std::string top(Vector2 p) {
    engine::GameObject* go = events->RaycastTop(p);
    return go ? go->name() : "none";
  }
};

// No mirror type is set here, so this also fixes that a new component mirrors horizontally.
TEST_F(ShapedImages, AHorizontalMirrorSqueezesTheSpriteIntoTheLeftHalfAndMirrorsItIntoTheRight) {
  auto& go = centred("Art", {100, 20});  // x -50..50
  auto& image = go.AddComponent<engine::Image>();
  image.set_sprite(sprite());
  go.AddComponent<MirrorImage>();
  const auto vs = stream(image);
  ASSERT_EQ(vs.size(), 12u);
  for (size_t i = 0; i < 6; ++i) {
    // The first six vertices are the squeezed original and the next six its copy in the same
    // order, so vertex i pairs with i + 6. For example -50 pairs with 50, and 0 with itself.
    EXPECT_LE(vs[i].position.x, 0) << i;
    EXPECT_GE(vs[i].position.x, -50) << i;
    // The copy: mirrored through x = 0 with the same texture coordinates.
    EXPECT_FLOAT_EQ(vs[i + 6].position.x, -vs[i].position.x) << i;
    EXPECT_EQ(vs[i + 6].position.y, vs[i].position.y) << i;
    EXPECT_EQ(vs[i + 6].uv0, vs[i].uv0) << i;
  }
  EXPECT_EQ(xs(vs), (std::set<float>{-50, 0, 50}));
  // u runs 0..1 over -50..0, and back from 1 to 0 over 0..50.
  for (const auto& v : vs) {
    // Worked through: x = -50 gives u = 0, x = 0 gives 50 / 50 = 1, and x = 50 gives 0 again. Both
    // halves meet at u = 1, so there is no seam in the middle.
    const float expected_u = v.position.x <= 0 ? (v.position.x + 50) / 50 : (50 - v.position.x) / 50;
    EXPECT_FLOAT_EQ(v.uv0.x, expected_u) << v.position.x;
  }
}

// One mirror type with the vertex count and the distinct x and y positions it must produce from a
// 20 x 10 rectangle.
struct CountCase {
  MirrorType type;
  size_t vertices;
  std::set<float> x, y;
};

// The image has no sprite and is still one quad of 6 vertices. One mirrored axis doubles that to
// 12, two axes double it twice to 24. A 0 appears only in the axis that is mirrored, since that is
// where the original and its copy meet.
TEST_F(ShapedImages, ASimpleImageGetsTwiceOrFourTimesItsVertices) {
  const CountCase cases[] = {
      {MirrorType::Horizontal, 12, {-10, 0, 10}, {-5, 5}},
      {MirrorType::Vertical, 12, {-10, 10}, {-5, 0, 5}},
      {MirrorType::Quarter, 24, {-10, 0, 10}, {-5, 0, 5}},
  };
  for (const auto& c : cases) {
    auto& go = centred("Art", {20, 10});
    auto& image = go.AddComponent<engine::Image>();
    go.AddComponent<MirrorImage>().set_mirrorType(c.type);
    const auto vs = stream(image);
    EXPECT_EQ(vs.size(), c.vertices) << static_cast<int>(c.type);
    EXPECT_EQ(xs(vs), c.x) << static_cast<int>(c.type);
    EXPECT_EQ(ys(vs), c.y) << static_cast<int>(c.type);
    // The rectangles share one canvas, so each case removes its own before the next one is built.
    rt.DestroyImmediate(&go);
  }
}

TEST_F(ShapedImages, AFilledImageIsDrawnUnchangedAndADisabledMirrorChangesNothing) {
  auto& go = centred("Bar", {40, 4});
  auto& image = go.AddComponent<engine::Image>();
  image.set_sprite(sprite());
  // The type is a plain field and writing it does not mark the mesh as stale by itself, hence the
  // explicit SetVerticesDirty after this block and after the later change of type.
  image.type = engine::Image::Type::Filled;
  image.fillMethod = engine::Image::FillMethod::Radial360;
  image.fillAmount = 0.3f;
  image.SetVerticesDirty();
  // The reference mesh is taken before the mirror component exists; taken later it could no longer
  // show that the mirror leaves a filled image alone.
  const auto plain = stream(image);
  auto& mirror = go.AddComponent<MirrorImage>();
  mirror.set_mirrorType(MirrorType::Quarter);
  image.SetVerticesDirty();
  const auto filled = stream(image);
  ASSERT_EQ(filled.size(), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(filled[i].position, plain[i].position) << i;
    EXPECT_EQ(filled[i].uv0, plain[i].uv0) << i;
  }
  image.type = engine::Image::Type::Simple;
  image.SetVerticesDirty();
  // The same mirror takes effect as soon as the image is Simple: 6 vertices times 4 for Quarter.
  EXPECT_EQ(stream(image).size(), 24u);
  // There is no SetVerticesDirty here on purpose: switching the component off has to refresh the
  // image's mesh without help from the caller.
  mirror.set_enabled(false);
  EXPECT_EQ(stream(image).size(), 6u) << "disabling the mirror rebuilds the plain mesh";
}

// A sliced image has nine cells, 54 list vertices, before mirroring. In the first case the columns
// start at -10, -8, 8 and 10; -8 stays, 8 moves to (8 - 10) / 2 = -1 and 10 to 0, and the copy
// adds 1, 8 and 10. In the second the columns -5, 1, 3 and 5 become -5, 0, 0 and 0, so only three
// cells keep a width: 18 vertices, doubled to 36.
TEST_F(ShapedImages, ASlicedMirrorSqueezesPastTheLeftBorderAndDropsTheFlattenedCells) {
  struct Case {
    engine::SpriteBorder border;
    Vector2 size;
    size_t vertices;
    std::set<float> x;
  };
  const Case cases[] = {
      // x -10..10, borders of 2: the vertices from the left border's width on are squeezed
      // towards the left edge, nine cells drawn twice.
      {{2, 2, 2, 2}, {20, 10}, 108, {-10, -8, -1, 0, 1, 8, 10}},
      // x -5..5, a left border of 6, over half the width: everything right of the centre goes to
      // the centre, the two right columns flatten and are dropped, the left one is drawn twice.
      {{6, 2, 2, 2}, {10, 10}, 36, {-5, 0, 5}},
  };
  for (const auto& c : cases) {
    auto& go = centred("Frame", c.size);
    auto& image = go.AddComponent<engine::Image>();
    image.set_sprite(sprite(c.border));
    image.type = engine::Image::Type::Sliced;
    go.AddComponent<MirrorImage>();
    const auto vs = stream(image);
    EXPECT_EQ(vs.size(), c.vertices) << c.border.left;
    EXPECT_EQ(xs(vs), c.x) << c.border.left;
    // Squeezing can push two corners of a triangle onto the same point. Such a triangle has no
    // area and must be gone from the list, so the corners are compared pair by pair.
    for (size_t t = 0; t + 2 < vs.size(); t += 3) {
      const auto& a = vs[t].position;
      const auto& b = vs[t + 1].position;
      const auto& d = vs[t + 2].position;
      EXPECT_FALSE(a == b || b == d || a == d) << "a degenerate triangle is left at " << t;
    }
    // The copy follows the whole original, so the partner of vertex i is half a list away. This
    // holds only if flattened triangles are removed from both halves alike.
    const size_t half = vs.size() / 2;  // every triangle has its mirror image
    for (size_t i = 0; i < half; ++i) EXPECT_FLOAT_EQ(vs[i + half].position.x, -vs[i].position.x);
    rt.DestroyImmediate(&go);
  }
}

TEST_F(ShapedImages, ATiledMirrorShowsEveryOtherTileMirrored) {
  auto& go = centred("Floor", {32, 8});  // four tiles of 8 across, x -16..16
  auto& image = go.AddComponent<engine::Image>();
  image.set_sprite(sprite());
  image.type = engine::Image::Type::Tiled;
  go.AddComponent<MirrorImage>();
  const auto vs = stream(image);
  ASSERT_EQ(vs.size(), 24u);  // tiled meshes are not doubled
  for (size_t t = 0; t < vs.size(); t += 3) {
    // The tile is found from the middle of the triangle's x range, because the corners lie on tile
    // borders and could belong to either neighbour. A triangle over -8..0 has its middle at -4,
    // and (-4 + 16) / 8 = 1.5 gives tile 1.
    const float cx = (std::max({vs[t].position.x, vs[t + 1].position.x, vs[t + 2].position.x}) +
                      std::min({vs[t].position.x, vs[t + 1].position.x, vs[t + 2].position.x})) /
                     2;
    const int tile = static_cast<int>((cx + 16) / 8);
    for (size_t k = t; k < t + 3; ++k) {
      // The u the vertex would have in an unmirrored tile, 0 at the tile's left edge and 1 at its
      // right. Odd tiles must show 1 minus that: in tile 1 the corner at x = -8 has a plain value
      // of 0 and is expected to carry 1.
      const float u_plain = (vs[k].position.x + 16 - 8 * tile) / 8;
      EXPECT_FLOAT_EQ(vs[k].uv0.x, tile % 2 ? 1 - u_plain : u_plain) << "tile " << tile;
    }
  }
}

TEST_F(ShapedImages, SetNativeSizeDoublesTheSpriteAlongTheMirroredAxes) {
  const std::pair<MirrorType, Vector2> cases[] = {
      {MirrorType::Horizontal, {16, 8}}, {MirrorType::Vertical, {8, 16}}, {MirrorType::Quarter, {16, 16}}};
  for (const auto& [type, size] : cases) {
    // The rectangle starts out stretched over the canvas. SetNativeSize has to bring the anchors
    // together, because sizeDelta equals the real size only when both anchors are the same point.
    auto& go = kel::test::make_rect(rt, "Art", *canvas, kel::test::fill()).gameObject();
    go.AddComponent<engine::Image>().set_sprite(sprite());
    auto& mirror = go.AddComponent<MirrorImage>();
    mirror.set_mirrorType(type);
    mirror.SetNativeSize();
    auto& r = static_cast<engine::RectTransform&>(go.transform());
    EXPECT_EQ(r.anchorMax, r.anchorMin);
    EXPECT_EQ(r.sizeDelta, size) << static_cast<int>(type);
    rt.DestroyImmediate(&go);
  }
}

// For radius 4 the corner cells are 2 wide, which gives the lines -8 and 8 in x and -3 and 3 in y;
// the line at 0 splits the middle. Radius 100 is cut for each axis on its own, to cells of 10 by 5
// that meet at 0. With radius 0 the corner cells have no width, which leaves the same lines.
TEST_F(ShapedImages, ARoundRectangleHasCornerCellsHalfTheRadiusAndAClampedRadius) {
  struct Case {
    float radius;
    std::set<float> x, y;
  };
  // A 20 x 10 rectangle around its pivot: the corner cell is radius / 2 wide; a radius beyond the
  // rectangle is cut to its width (20) and height (10), which leaves only the corner cells.
  const Case cases[] = {
      {4, {-10, -8, 0, 8, 10}, {-5, -3, 0, 3, 5}},
      {100, {-10, 0, 10}, {-5, 0, 5}},
      {0, {-10, 0, 10}, {-5, 0, 5}},
  };
  for (const auto& c : cases) {
    auto& go = centred("Round", {20, 10});
    auto& round = go.AddComponent<RoundRectImage>();
    round.set_sprite(sprite(2));
    round.set_radius(c.radius);
    const auto vs = stream(round);
    EXPECT_EQ(xs(vs), c.x) << c.radius;
    EXPECT_EQ(ys(vs), c.y) << c.radius;
    EXPECT_EQ(round.type, engine::Image::Type::Sliced);
    rt.DestroyImmediate(&go);
  }
}

TEST_F(ShapedImages, ARoundRectangleOutOfASpriteWithoutBorderIsOneQuadAndWithoutSpriteAPlainImage) {
  auto& go = centred("Round", {20, 10});
  auto& round = go.AddComponent<RoundRectImage>();
  // Simple is written on purpose, to show that the next call overrides it.
  round.type = engine::Image::Type::Simple;
  round.SetVerticesDirty();
  EXPECT_EQ(round.type, engine::Image::Type::Sliced) << "marking the vertices dirty makes it sliced";
  EXPECT_EQ(round.mesh().currentVertCount(), 4) << "no sprite: the plain image";
  round.set_sprite(sprite());
  const auto& mesh = round.mesh();
  ASSERT_EQ(mesh.currentVertCount(), 4);
  // Two triangles share the diagonal from corner 0 to corner 2. Here the vertices are read from
  // the mesh itself, so the quad has 4 of them and not the 6 of the triangle list.
  EXPECT_EQ(mesh.indices(), (std::vector<int32_t>{0, 1, 2, 2, 3, 0}));
  EXPECT_EQ(mesh.vertices()[0].position, (engine::Vector3{-10, -5, 0}));
  EXPECT_EQ(mesh.vertices()[2].position, (engine::Vector3{10, 5, 0}));
  EXPECT_EQ(mesh.vertices()[2].uv0, (Vector2{1, 1}));
  // Without its centre cell the layout loses the four middle quads.
  round.set_sprite(sprite(2));
  // The full count is measured rather than written down, so the check does not depend on the
  // default radius. Four quads with 4 vertices each make the difference of 16.
  const int full = round.mesh().currentVertCount();
  round.fillCenter = false;
  round.SetVerticesDirty();
  EXPECT_EQ(round.mesh().currentVertCount(), full - 16);
}

// The 101 rim points for 100 segments give 100 triangles, hence 300 indices. The coloured counts
// fit 101 times the share, cut down: 0.255 x 101 = 25.8 gives 25. The centre goes from 60 to 255
// whatever the image's colour is: 60 + 195 x 0.255 = 109.7 is rounded to 110, and 157.5 to 158.
TEST_F(ShapedImages, ACircleHalfShownColoursHalfItsRimAndBlendsItsCentre) {
  struct Case {
    float percent;
    int coloured;  // rim vertices 0..coloured-1 take the image's colour, the rest grey
    uint8_t centre;
  };
  const Case cases[] = {{0.5f, 50, 158}, {0, 0, 60}, {1, 101, 255}, {0.255f, 25, 110}};
  const Color32 red{255, 0, 0, 255}, grey = CircleImage::GRAY_COLOR;
  for (const auto& c : cases) {
    auto& go = centred("Disk", {20, 20});
    auto& circle = go.AddComponent<CircleImage>();
    circle.set_color({1, 0, 0, 1});
    // Both the colour and the share are set before the first call of mesh(), so the mesh is built
    // with them and needs no dirty mark.
    circle.showPercent = c.percent;
    const auto& mesh = circle.mesh();
    ASSERT_EQ(mesh.currentVertCount(), 102) << "the centre and 101 rim points";
    EXPECT_EQ(mesh.currentIndexCount(), 300);
    EXPECT_EQ(mesh.vertices()[0].color, (Color32{c.centre, c.centre, c.centre, 255})) << c.percent;
    // Vertex 0 is the centre, so rim point k is found at k + 1.
    for (int k = 0; k <= 100; ++k) {
      EXPECT_EQ(mesh.vertices()[k + 1].color, k < c.coloured ? red : grey) << c.percent << " rim " << k;
    }
    EXPECT_EQ(circle.vertexList().size(), 101u);
    rt.DestroyImmediate(&go);
  }
}

TEST_F(ShapedImages, TheCircleHitTestIsStrictAtTheHeightOfARimPoint) {
  auto& go = centred("Disk", {20, 20});
  auto& circle = go.AddComponent<CircleImage>();
  // Set before the first mesh() call, since the hit test works on the rim points that building the
  // mesh leaves behind.
  circle.segements = 4;  // a diamond: (10, 0), (0, 10), (-10, 0), (0, -10)
  const Vector2 centre{30, 20};
  auto hit = [&](Vector2 local) {
    return circle.IsRaycastLocationValid({centre.x + local.x, centre.y + local.y}, nullptr);
  };
  EXPECT_FALSE(hit({0, 0.5f})) << "no rim points before the first mesh";
  circle.mesh();
  // At height 0.5 the diamond's right edge is at x = 9.5, so 9 is inside and 9.6 is not. At height
  // 9.9 the edge is at 0.1, so x = 0 still hits. For the slanted sides, |x| + |y| is 8 for (-4,
  // -4) and 12 for (6, 6), against a limit of 10.
  const std::pair<Vector2, bool> cases[] = {
      {{0, 0.5f}, true}, {{0, -0.5f}, true}, {{9, 0.5f}, true}, {{9.6f, 0.5f}, false},
      {{0, 9.9f}, true}, {{-4, -4}, true},   {{6, 6}, false},   {{0, 10}, false},
      {{0, 0}, false},   {{-5, 0}, false},  // level with the rim points (10, 0) and (-10, 0): no edge counts
  };
  for (const auto& [p, inside] : cases) EXPECT_EQ(hit(p), inside) << p.x << ", " << p.y;
  // Through the event system: the rectangle's corner is outside the disk.
  EXPECT_EQ(top({30, 21}), "Disk");
  EXPECT_EQ(top({21, 11}), "none");
}

TEST_F(ShapedImages, ACustomImageIsHitWhereItsPolygonIs) {
  // Created first, so that the shape, a later sibling of the same size, lies over it. A name of
  // "Below" then means that the point was inside the shape's rectangle but passed through it.
  auto& below = centred("Below", {20, 20});
  below.AddComponent<engine::Image>();
  auto& go = centred("Shape", {20, 20});
  auto& custom = go.AddComponent<Tolvo::UI::CustomImage>();
  EXPECT_FALSE(custom.IsRaycastLocationValid({30, 20}, nullptr)) << "no collider: no hit";
  // A right triangle in the lower-left half of the rectangle (local space).
  auto& collider = go.AddComponent<engine::PolygonCollider2D>();
  collider.set_points({{-10, -10}, {10, -10}, {-10, 10}});
  // The slanted side is where local x + y = 0. The point {38, 11} is local (8, -9) with a sum of
  // -1 and hits; {39, 11} is (9, -9), exactly on the side, and falls through. {50, 20} lies
  // outside both rectangles.
  const std::pair<Vector2, const char*> cases[] = {{{25, 15}, "Shape"}, {{35, 25}, "Below"}, {{38, 11}, "Shape"},
                                                   {{39, 11}, "Below"}, {{39, 29}, "Below"}, {{50, 20}, "none"}};
  for (const auto& [p, name] : cases) EXPECT_EQ(top(p), name) << p.x << ", " << p.y;
  // Only the collider goes; the image stays on its object. The hit test must therefore notice that
  // the component is gone and not use an old pointer to it.
  rt.DestroyImmediate(&collider);
  EXPECT_EQ(top({25, 15}), "Below") << "a destroyed collider is no hit area";
}

TEST_F(ShapedImages, APolygonColliderFollowsItsOffsetTransformHolesAndEnabledFlag) {
  auto& go = rt.CreateGameObject("Body");
  auto& c = go.AddComponent<engine::PolygonCollider2D>();
  // The number of paths is fixed first, and SetPath accepts only an index below it: 0 and 1
  // succeed, 2 is refused.
  c.set_pathCount(2);
  EXPECT_TRUE(c.SetPath(0, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  EXPECT_TRUE(c.SetPath(1, {{4, 4}, {6, 4}, {6, 6}, {4, 6}}));  // a hole
  EXPECT_FALSE(c.SetPath(2, {}));
  const std::pair<Vector2, bool> cases[] = {{{1, 1}, true}, {{5, 5}, false}, {{11, 5}, false}, {{9.9f, 9.9f}, true}};
  for (const auto& [p, inside] : cases) EXPECT_EQ(c.OverlapPoint(p), inside) << p.x << ", " << p.y;
  // Each step checks a world point that leads back to (1, 1) in the outline. With the offset it is
  // (101, 1); after the move by (-100, 50) it is (1, 51), since offset and position add up to (0,
  // 50).
  c.offset = {100, 0};
  EXPECT_TRUE(c.OverlapPoint({101, 1}));
  go.transform().set_position({-100, 50, 0});
  EXPECT_TRUE(c.OverlapPoint({1, 51}));
  c.set_enabled(false);
  EXPECT_FALSE(c.OverlapPoint({1, 51}));
}

TEST_F(ShapedImages, AnEmptyRaycastDrawsNothingButTakesClicks) {
  auto& below = centred("Below", {20, 20});
  below.AddComponent<engine::Image>();
  auto& go = centred("Catcher", {10, 10});
  auto& empty = go.AddComponent<Empty4Raycast>();
  // The mesh is empty and the object is still found by the ray, so hit testing depends on the
  // rectangle and not on drawn vertices. The point {22, 12} is local (-8, -8), outside the
  // catcher's 5 units but within the 10 of the image below.
  EXPECT_EQ(empty.mesh().currentVertCount(), 0);
  EXPECT_EQ(top({30, 20}), "Catcher");
  EXPECT_EQ(top({22, 12}), "Below");
}

TEST_F(ShapedImages, APrefabNamesTheFieldsOfEveryShape) {
  // Has to run before Instantiate, so that the type names of the shapes in the prefab can be
  // resolved to components.
  kel::ui::register_shaped_image_components(engine::component_registry(rt));
  // The keys are the fields' stored names, so members with an accessor appear with their prefix,
  // such as m_Radius for radius(). Renaming a key would break prefabs that use it.
  const std::string prefab = R"({"name": "Panel", "components": [{"type": "engine.RectTransform"}], "children": [
    {"name": "Wing", "components": [{"type": "engine.RectTransform", "sizeDelta": [20, 10]},
      {"type": "engine.Image", "color": "#FF0000"}, {"type": "Tolvo.UI.MirrorImage", "m_MirrorType": "Quarter"}]},
    {"name": "Round", "components": [{"type": "engine.RectTransform"},
      {"type": "Tolvo.UI.RoundRectImage", "m_Radius": 6, "color": "#00FF00", "fillCenter": false}]},
    {"name": "Disk", "components": [{"type": "engine.RectTransform"},
      {"type": "Tolvo.UI.CircleImage", "segements": 12, "showPercent": 0.25, "raycastTarget": false}]},
    {"name": "Shape", "components": [{"type": "engine.RectTransform"}, {"type": "Tolvo.UI.CustomImage"},
      {"type": "engine.PolygonCollider2D", "points": [[0, 0], [4, 0], [0, 4]], "offset": [1, 2]}]},
    {"name": "Catcher", "components": [{"type": "engine.RectTransform"},
      {"type": "Empty4Raycast", "raycastTarget": true}]}]})";
  engine::PrefabAsset asset("Panel", engine::parse_prefab(prefab, "Panel.prefab"));
  engine::GameObject& made = engine::Instantiate(rt, asset, canvas);
  EXPECT_EQ(made.transform().Find("Wing")->gameObject().GetComponent<MirrorImage>()->mirrorType(), MirrorType::Quarter);
  auto* round = made.transform().Find("Round")->gameObject().GetComponent<RoundRectImage>();
  ASSERT_NE(round, nullptr);
  EXPECT_EQ(round->radius(), 6);
  EXPECT_FALSE(round->fillCenter);
  // The colour text has no alpha digits, and the alpha is then expected to be 1.
  EXPECT_EQ(round->color(), (engine::Color{0, 1, 0, 1}));
  auto* disk = made.transform().Find("Disk")->gameObject().GetComponent<CircleImage>();
  ASSERT_NE(disk, nullptr);
  EXPECT_EQ(disk->segements, 12);
  EXPECT_EQ(disk->showPercent, 0.25f);
  EXPECT_FALSE(disk->raycastTarget);
  auto* collider = made.transform().Find("Shape")->gameObject().GetComponent<engine::PolygonCollider2D>();
  ASSERT_NE(collider, nullptr);
  EXPECT_EQ(collider->points(), (std::vector<Vector2>{{0, 0}, {4, 0}, {0, 4}}));
  EXPECT_EQ(collider->offset, (Vector2{1, 2}));
  EXPECT_NE(made.transform().Find("Shape")->gameObject().GetComponent<Tolvo::UI::CustomImage>(), nullptr);
  EXPECT_NE(made.transform().Find("Catcher")->gameObject().GetComponent<Empty4Raycast>(), nullptr);
}

}  // namespace
