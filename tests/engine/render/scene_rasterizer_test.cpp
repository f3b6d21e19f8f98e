// Scene meshes on the CPU raster: placed by the orthographic camera, coloured by material and
// texture, nearer z hiding farther whatever the drawing order, nothing without a camera.
#include "engine/render/scene_rasterizer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/content/material.h"
#include "engine/object/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace {

// Draws small quads into a 20 x 10 pixel buffer and checks the colours that land there. Scene
// holds a runtime with an orthographic camera, the rasterizer and the buffer; add places a quad,
// raster.draw fills the pixels, and at and count read them. Objects must be added before draw, and
// the expected numbers rest on one pixel covering one world unit, so raster size and camera size
// have to change together.
constexpr int kW = 20, kH = 10;
constexpr uint32_t kClear = 0x000000;

// Four vertices make two triangles that share the diagonal between corners 1 and 2, both wound the
// same way. The uv runs from 0 to 1 across the whole quad, whatever its size.
std::shared_ptr<engine::Mesh> quad(float half) {
  auto m = std::make_shared<engine::Mesh>("quad");
  m->vertices = {{-half, -half, 0}, {half, -half, 0}, {-half, half, 0}, {half, half, 0}};
  m->uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  m->triangles = {0, 1, 2, 2, 1, 3};
  return m;
}

// Kept apart from the GoogleTest fixture so that a test can build further scenes of its own. The
// clock comes before the runtime that is constructed from it.
struct Scene {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  engine::SceneRasterizer raster;
  std::vector<uint32_t> pixels = std::vector<uint32_t>(kW * kH, kClear);

  Scene() {
    // 10 pixels tall over 10 units: one pixel a unit, the origin at the raster's centre.
    rt.CreateGameObject("camera").AddComponent<engine::Camera>().orthographicSize = 5;
  }
  // Each call makes its own mesh and material, so a test may alter one object's through the
  // returned renderer without touching another's.
  engine::MeshRenderer& add(const char* name, engine::Vector3 at, float half, engine::Color color) {
    auto& go = rt.CreateGameObject(name);
    go.transform().localPosition = at;
    go.AddComponent<engine::MeshFilter>().sharedMesh = quad(half);
    auto& r = go.AddComponent<engine::MeshRenderer>();
    r.sharedMaterial = std::make_shared<engine::Material>("Unlit/Texture");
    r.sharedMaterial->color = color;
    return r;
  }
  // Rows are stored one after another from the top: (10, 5) is index 5 * 20 + 10 = 110. x must be
  // below kW and y below kH.
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * kW + static_cast<size_t>(x)]; }
  int count(uint32_t colour) const {
    int n = 0;
    for (uint32_t p : pixels) n += p == colour;
    return n;
  }
};
struct SceneRasterizerTest : ::testing::Test, Scene {};

TEST_F(SceneRasterizerTest, AQuadCoversThePixelsItsCameraSees) {
  add("red", {0, 0, 0}, 2, {1, 0, 0, 1});
  EXPECT_EQ(raster.draw(rt, kW, kH, pixels), 1);
  EXPECT_EQ(count(0xFF0000), 16) << "4 x 4 units, one pixel each";
  EXPECT_EQ(at(10, 5), 0xFF0000u);
  // x -2..2 -> columns 8..11, y 2..-2 -> rows 3..6
  EXPECT_EQ(at(8, 3), 0xFF0000u);
  EXPECT_EQ(at(11, 6), 0xFF0000u);
  // The four clear pixels lie one step outside each edge, so a quad that is shifted or a pixel too
  // large fails here.
  EXPECT_EQ(at(8, 2), kClear);
  EXPECT_EQ(at(11, 7), kClear);
  EXPECT_EQ(at(7, 5), kClear);
  EXPECT_EQ(at(12, 5), kClear);
}

TEST_F(SceneRasterizerTest, TheNearerMeshWinsInEitherOrder) {
  for (bool near_first : {true, false}) {
    // A new scene for each order keeps the first pass's objects and pixels out of the second.
    Scene f;
    if (near_first) {
      f.add("near", {0, 0, -1}, 2, {0, 1, 0, 1});
      f.add("far", {1, 0, 1}, 2, {0, 0, 1, 1});
    } else {
      f.add("far", {1, 0, 1}, 2, {0, 0, 1, 1});
      f.add("near", {0, 0, -1}, 2, {0, 1, 0, 1});
    }
    f.raster.draw(f.rt, kW, kH, f.pixels);
    EXPECT_EQ(f.count(0x00FF00), 16) << near_first;
    // The far quad spans x -1..3, columns 9..12, and the near one columns 8..11. Column 12 stays
    // visible over four rows, hence 4.
    EXPECT_EQ(f.count(0x0000FF), 4) << near_first;  // the column the near quad leaves
  }
}

TEST_F(SceneRasterizerTest, TheMaterialColourTintsItsTexture) {
  auto& r = add("tex", {0, 0, 0}, 2, {1, 0.5f, 1, 1});
  // 2 x 1: the left half white, the right half green.
  auto texture = std::make_shared<engine::Texture2D>(
      "t", 2, 1, std::vector<engine::Color32>{{255, 255, 255, 255}, {0, 255, 0, 255}});
  r.sharedMaterial->SetTexture("_MainTex", texture);
  raster.draw(rt, kW, kH, pixels);
  // White times the tint (1, 0.5, 1) keeps red and blue full and halves green: 127.5 rounds to
  // 0x80. The green half below keeps just that halved green.
  EXPECT_EQ(at(8, 5), 0xFF80FFu);
  EXPECT_EQ(at(11, 5), 0x008000u);
}

TEST_F(SceneRasterizerTest, NothingIsDrawnWithoutAnActiveCameraOrOutsideItsDepthRange) {
  add("red", {0, 0, 0}, 2, {1, 0, 0, 1});
  // A far plane at -1 puts the quad at z 0 beyond the visible depth although the camera is still
  // active.
  rt.FindObjectsOfType<engine::Camera>()[0]->farClipPlane = -1;
  raster.draw(rt, kW, kH, pixels);
  EXPECT_EQ(count(kClear), kW * kH);
  rt.FindObjectsOfType<engine::Camera>()[0]->gameObject().SetActive(false);
  EXPECT_EQ(raster.draw(rt, kW, kH, pixels), 0);
}

TEST_F(SceneRasterizerTest, AMeshWhoseIndicesAreNotVerticesIsSkipped) {
  auto& r = add("broken", {0, 0, 0}, 2, {1, 0, 0, 1});
  // The quad has four vertices, so 0 to 3 are the valid indices and 9 points past them.
  r.GetComponent<engine::MeshFilter>()->sharedMesh->triangles = {0, 1, 9};
  raster.draw(rt, kW, kH, pixels);
  EXPECT_EQ(count(kClear), kW * kH);
}

}  // namespace
