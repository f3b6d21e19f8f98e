// Meshes of graphics and images: the vertex helper, simple, sliced, tiled and filled images,
// mesh modifiers, the alpha hit test and native size.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "support/ui_builder.h"

namespace {

using engine::Image;
using engine::Rect;
using engine::UIVertex;
using engine::Vector2;

// The area covered by a mesh's triangles.
float area(const engine::VertexHelper& vh) {
  std::vector<UIVertex> tris;
  vh.GetUIVertexStream(tris);
  float sum = 0;
  // Writing the bound as i + 2 < size keeps an empty stream out of the loop; size() - 2 would wrap
  // around, since size_t is unsigned.
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    const auto& a = tris[i].position;
    const auto& b = tris[i + 1].position;
    const auto& c = tris[i + 2].position;
    // The cross product of two edges is twice the triangle's area. Its absolute value makes the
    // winding irrelevant, so overlapping triangles add up instead of cancelling, and a mesh that
    // covers a spot twice measures too large.
    sum += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  return sum;
}

// A 12 x 12 texture with a 4 x 4 sprite at (8, 8) and a 6 x 6 bordered sprite at (0, 0).
std::shared_ptr<engine::Texture2D> atlas() {
  std::vector<engine::Color32> px(144, {255, 255, 255, 255});
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      // Within the small sprite, texels whose x + y is odd are clear: (8, 8) stays opaque, (9, 8)
      // does not. The alpha hit test relies on this checkerboard.
      if (x >= 8 && y >= 8 && (x + y) % 2) px[y * 12 + x] = {0, 0, 0, 0};
    }
  }
  return std::make_shared<engine::Texture2D>("atlas", 12, 12, std::move(px));
}

// Members initialise in the order they are declared, and this matters here: the runtime takes the
// clock, and both sprites are built from the texture.
class UiImage : public ::testing::Test {
 protected:
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  kel::test::FixedScreen screen{{40, 10}};
  std::shared_ptr<engine::Texture2D> tex = atlas();
  std::shared_ptr<engine::Sprite> small = std::make_shared<engine::Sprite>("small", tex, Rect{8, 8, 4, 4});
  std::shared_ptr<engine::Sprite> framed = [this] {
    auto s = std::make_shared<engine::Sprite>("framed", tex, Rect{0, 0, 6, 6});
    // Two texels on each side of a 6 x 6 sprite leave a 2 x 2 centre.
    s->border = {2, 2, 2, 2};
    return s;
  }();
  Image* image = nullptr;
  void SetUp() override {
    rt.set_frontend(&screen);
    auto& canvas = kel::test::make_canvas(rt);
    image = &kel::test::make_rect(rt, "I", canvas, kel::test::at({0, 0}, {20, 10})).gameObject().AddComponent<Image>();
  }
};

TEST_F(UiImage, TheVertexHelperMakesQuadsAndTriangleStreams) {
  engine::VertexHelper vh;
  // The corners run lower left, upper left, upper right, lower right, so vertices 0 and 2 are
  // opposite. The image tests below read those two indices as a quad's minimum and maximum corner.
  const UIVertex quad[4] = {
      {{0, 0, 0}, {}, {0, 0}}, {{0, 1, 0}, {}, {0, 1}}, {{1, 1, 0}, {}, {1, 1}}, {{1, 0, 0}, {}, {1, 0}}};
  vh.AddUIVertexQuad(quad);
  EXPECT_EQ(vh.currentVertCount(), 4);
  EXPECT_EQ(vh.currentIndexCount(), 6);
  std::vector<UIVertex> stream;
  vh.GetUIVertexStream(stream);
  EXPECT_EQ(stream.size(), 6u);
  vh.AddTriangle(0, 1, 99);  // refers past the vertices: never read
  vh.GetUIVertexStream(stream);
  EXPECT_EQ(stream.size(), 6u);
  vh.Clear();
  // A stream shares no vertices between triangles, so the quad that had four vertices comes back
  // with six.
  vh.AddUIVertexTriangleStream(stream);
  EXPECT_EQ(vh.currentVertCount(), 6);
  EXPECT_NEAR(area(vh), 1, 1e-6);
  UIVertex v;
  vh.PopulateUIVertex(v, 2);
  EXPECT_EQ(v.uv0, Vector2(1, 1));
}

TEST_F(UiImage, ASimpleImageIsOneQuadWithTheSpritesUvs) {
  image->set_sprite(small);
  const auto& m = image->mesh();
  ASSERT_EQ(m.currentVertCount(), 4);
  EXPECT_EQ(m.vertices()[0].position, engine::Vector3(0, 0, 0));
  EXPECT_EQ(m.vertices()[2].position, engine::Vector3(20, 10, 0));
  // The sprite starts at texel 8 of 12 and is 4 wide and high, so its uvs run from 8/12 to 12/12.
  EXPECT_NEAR(m.vertices()[0].uv0.x, 8.0f / 12, 1e-6);
  EXPECT_NEAR(m.vertices()[2].uv0.y, 1, 1e-6);
  image->preserveAspect = true;  // a square sprite in a 20 x 10 rect: 10 x 10, placed by the pivot
  // Fields assigned directly, like this one, are followed by an explicit dirty mark before the
  // mesh is read again. set_sprite and set_color need none.
  image->SetVerticesDirty();
  EXPECT_EQ(image->mesh().vertices()[0].position, engine::Vector3(0, 0, 0));
  EXPECT_EQ(image->mesh().vertices()[2].position, engine::Vector3(10, 10, 0));
}

TEST_F(UiImage, ColourChangesRebuildTheMesh) {
  EXPECT_EQ(image->mesh().vertices()[0].color, (engine::Color32{255, 255, 255, 255}));
  image->set_color({1, 0, 0, 0.5f});
  // Half alpha is 127.5 of 255 and rounds up to 128.
  EXPECT_EQ(image->mesh().vertices()[0].color, (engine::Color32{255, 0, 0, 128}));
  image->rectTransform()->sizeDelta = {4, 4};  // a new rectangle rebuilds too
  EXPECT_EQ(image->mesh().vertices()[2].position, engine::Vector3(4, 4, 0));
}

TEST_F(UiImage, SlicedImagesKeepTheirBorders) {
  image->set_sprite(framed);
  image->type = Image::Type::Sliced;
  image->SetVerticesDirty();
  const auto& m = image->mesh();
  EXPECT_EQ(m.currentVertCount(), 36);  // nine quads
  // The full 20 x 10 area shows that the nine quads neither overlap nor leave gaps.
  EXPECT_NEAR(area(m), 200, 1e-3);
  // The lower-left corner quad is the border's size and maps to the border's texels.
  EXPECT_EQ(m.vertices()[2].position, engine::Vector3(2, 2, 0));
  EXPECT_NEAR(m.vertices()[2].uv0.x, 2.0f / 12, 1e-6);
  image->fillCenter = false;
  image->SetVerticesDirty();
  EXPECT_EQ(image->mesh().currentVertCount(), 32);
  // Without the centre, eight quads of four vertices remain. The hole is 20 - 2 - 2 = 16 wide and
  // 10 - 2 - 2 = 6 high, which leaves 104.
  EXPECT_NEAR(area(image->mesh()), 200 - 16 * 6, 1e-3);
  // Borders wider than the rectangle shrink to fit.
  image->rectTransform()->sizeDelta = {2, 10};
  // Left and right borders want 2 + 2 = 4 units but only 2 are there, so each is halved to 1.
  EXPECT_NEAR(image->mesh().vertices()[2].position.x, 1, 1e-6);
}

TEST_F(UiImage, TiledImagesRepeatTheSprite) {
  image->set_sprite(small);
  image->type = Image::Type::Tiled;
  image->rectTransform()->sizeDelta = {10, 6};
  image->SetVerticesDirty();
  const auto& m = image->mesh();
  EXPECT_EQ(m.currentVertCount(), 3 * 2 * 4);  // 4 x 4 tiles: three across (the last cut), two down
  EXPECT_NEAR(area(m), 60, 1e-3);
  // The cut tile takes half of the sprite's width.
  const UIVertex& last = m.vertices()[4 * 2 + 2];
  // Tiles are laid row by row with four vertices each, so index 4 * 2 + 2 = 10 is the upper right
  // corner of the third tile in the first row.
  EXPECT_EQ(last.position.x, 10);
  EXPECT_NEAR(last.uv0.x, (8 + 2) / 12.0f, 1e-6);
}

struct FillCase {
  Image::FillMethod method;
  int origin;
  bool clockwise;
  float amount;
  float covered;  // of the 20 x 10 rectangle
};
// In each row, covered is amount times 200. For Radial90 this means that the half-way cut follows
// the rectangle's diagonal; a 45 degree line from a corner would split it into 50 and 150.
const FillCase kFills[] = {
    {Image::FillMethod::Horizontal, 0, true, 0.25f, 50}, {Image::FillMethod::Horizontal, 1, true, 0.5f, 100},
    {Image::FillMethod::Vertical, 0, true, 0.3f, 60},    {Image::FillMethod::Vertical, 1, true, 1, 200},
    {Image::FillMethod::Radial360, 0, true, 0.5f, 100},  {Image::FillMethod::Radial360, 2, false, 0.25f, 50},
    {Image::FillMethod::Radial360, 1, true, 0.75f, 150}, {Image::FillMethod::Radial180, 0, true, 0.5f, 100},
    {Image::FillMethod::Radial180, 3, false, 1, 200},    {Image::FillMethod::Radial90, 0, true, 0.5f, 100},
    {Image::FillMethod::Horizontal, 0, true, 0, 0},
};

TEST_F(UiImage, FilledImagesCoverTheirFillAmount) {
  image->set_sprite(small);
  image->type = Image::Type::Filled;
  for (const auto& c : kFills) {
    // The same image serves all cases, so each one sets all four fill fields and inherits nothing
    // from the case before.
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillClockwise = c.clockwise;
    image->fillAmount = c.amount;
    image->SetVerticesDirty();
    EXPECT_NEAR(area(image->mesh()), c.covered, 0.05f)
        << "method " << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount;
  }
  // A horizontal fill from the right keeps the right part of the sprite.
  image->fillMethod = Image::FillMethod::Horizontal;
  image->fillOrigin = 1;
  image->fillAmount = 0.5f;
  image->SetVerticesDirty();
  EXPECT_EQ(image->mesh().vertices()[0].position.x, 10);
  // The right half starts in the middle of the sprite, at texel 8 + 2 = 10.
  EXPECT_NEAR(image->mesh().vertices()[0].uv0.x, 10.0f / 12, 1e-6);
}

TEST_F(UiImage, MeshModifiersRewriteTheMesh) {
  struct Squash : engine::Behaviour, engine::IMeshModifier {
    void ModifyMesh(engine::VertexHelper& vh) override {
      for (int i = 0; i < vh.currentVertCount(); ++i) {
        UIVertex v;
        vh.PopulateUIVertex(v, i);
        v.position.y *= 0.5f;
        // PopulateUIVertex fills a copy, so the changed vertex has to be written back to the mesh.
        vh.SetUIVertex(v, i);
      }
    }
  };
  auto& squash = image->gameObject().AddComponent<Squash>();
  image->SetVerticesDirty();
  EXPECT_NEAR(area(image->mesh()), 100, 1e-4);
  squash.set_enabled(false);
  image->SetVerticesDirty();
  // The full area returns because a rebuild starts from the image's own quad, not from the
  // squashed one, and skips disabled modifiers.
  EXPECT_NEAR(area(image->mesh()), 200, 1e-4);
}

TEST_F(UiImage, NativeSizeAndTheAlphaHitTest) {
  image->set_sprite(small);
  image->SetNativeSize();
  EXPECT_EQ(image->rectTransform()->sizeDelta, Vector2(4, 4));
  small->pixelsPerUnit = 2;
  image->SetNativeSize();
  EXPECT_EQ(image->rectTransform()->sizeDelta, Vector2(2, 2));
  // At 4 x 4 units one unit covers one texel, so a point's whole part plus 8 gives the texel it
  // hits.
  image->rectTransform()->sizeDelta = {4, 4};
  // The sprite's texels alternate clear and opaque.
  image->alphaHitTestMinimumThreshold = 0.5f;
  EXPECT_TRUE(image->IsRaycastLocationValid({0.5f, 0.5f}, nullptr));   // texel (8, 8): opaque
  EXPECT_FALSE(image->IsRaycastLocationValid({1.5f, 0.5f}, nullptr));  // texel (9, 8): clear
  image->alphaHitTestMinimumThreshold = 0;
  EXPECT_TRUE(image->IsRaycastLocationValid({1.5f, 0.5f}, nullptr));
}

}  // namespace
