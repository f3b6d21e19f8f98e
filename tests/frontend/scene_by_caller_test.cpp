// What the window's GPU scene pass stands on, without a display: the compositor leaves the scene
// out of the cells when the caller draws it and says how much of each raster pixel the UI covers,
// and the projection puts scene points where the CPU raster puts them.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/content/material.h"
#include "engine/object/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "frontend/compositor.h"
#include "frontend/scene_projection.h"
#include "support/ui_builder.h"

namespace {

// A red quad over the whole view, a half-transparent image over columns 0-3 and an opaque one
// over columns 6-9 (a 10 x 2 screen: raster 10 x 4).
struct Scene {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  kel::test::FixedScreen screen{{10, 2}};
  Scene() {
    rt.set_frontend(&screen);
    rt.CreateGameObject("camera").AddComponent<engine::Camera>().orthographicSize = 2;
    auto& go = rt.CreateGameObject("quad");
    auto mesh = std::make_shared<engine::Mesh>("quad");
    mesh->vertices = {{-9, -9, 0}, {9, -9, 0}, {-9, 9, 0}, {9, 9, 0}};
    mesh->triangles = {0, 1, 2, 2, 1, 3};
    go.AddComponent<engine::MeshFilter>().sharedMesh = mesh;
    auto& r = go.AddComponent<engine::MeshRenderer>();
    r.sharedMaterial = std::make_shared<engine::Material>("Unlit/Texture");
    r.sharedMaterial->color = {1, 0, 0, 1};
    auto& canvas = kel::test::make_canvas(rt);
    kel::test::make_rect(rt, "veil", canvas, kel::test::at({0, 0}, {4, 4}))
        .gameObject()
        .AddComponent<engine::Image>()
        .set_color({1, 1, 1, 0.5f});
    kel::test::make_rect(rt, "cover", canvas, kel::test::at({6, 0}, {4, 4}))
        .gameObject()
        .AddComponent<engine::Image>()
        .set_color({0, 0, 1, 1});
  }
};

TEST(SceneByCaller, TheCellsLeaveTheSceneOutAndTheOpacityTellsWhatTheUiCovers) {
  Scene s;
  kel::frontend::Compositor compositor;
  kel::frontend::CellBuffer cells;
  compositor.compose(s.rt, {10, 2}, cells);
  EXPECT_EQ(cells.at(5, 0).bg, 0xFF0000u) << "by default the CPU raster draws the scene into the cells";
  EXPECT_TRUE(compositor.opacity().empty());

  compositor.set_scene_drawn_by_caller(true);
  compositor.compose(s.rt, {10, 2}, cells);
  EXPECT_EQ(cells.at(5, 0).bg, 0u) << "the scene is the caller's: the cells show the clear colour there";
  const auto& op = compositor.opacity();
  ASSERT_EQ(op.size(), 40u);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 10; ++x) {
      const float want = x < 4 ? 0.5f : x < 6 ? 0.0f : 1.0f;
      // Colours are 8 bits a channel: half is 128/255.
      EXPECT_NEAR(op[static_cast<size_t>(y * 10 + x)], want, 1.0f / 255) << "raster pixel " << x << "," << y;
    }
  }
}

struct ProjectionCase {
  engine::Vector3 eye;
  float size, aspect;
  engine::Vector3 at, scale, point;  // the item's position and scale, a point of its mesh
  std::array<float, 3> ndc;
};
const ProjectionCase kProjections[] = {
    {{0, 0, 0}, 5, 1, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, {0, 0, 0}},
    {{0, 0, 0}, 5, 2, {0, 0, 0}, {1, 1, 1}, {10, 5, 0}, {1, 1, 0}},
    {{4, 0.5f, 0}, 2, 2, {5, 1.5f, 3}, {2, 1, 1}, {0.5f, 0, 0}, {0.5f, 0.5f, 0.3f}},
    {{0, 0, 0}, 1, 1, {0, 0, -10}, {1, 1, 1}, {0, 0, 0}, {0, 0, -1}},    // on the near plane
    {{0, 0, 0}, 1, 1, {0, 0, 0}, {1, 1, 1}, {-1, -1, 10}, {-1, -1, 1}},  // on the far plane
};

TEST(SceneByCaller, TheProjectionPutsPointsWhereTheCameraSeesThem) {
  for (const auto& c : kProjections) {
    engine::SceneView view;
    view.eye = c.eye;
    view.orthographicSize = c.size;
    view.nearClipPlane = -10;
    view.farClipPlane = 10;
    engine::SceneDrawItem item;
    item.position = c.at;
    item.scale = c.scale;
    std::array<float, 16> m{};
    ASSERT_TRUE(kel::frontend::scene_object_to_clip(view, item, c.aspect, m));
    const engine::Vector3 p = c.point;
    const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    EXPECT_FLOAT_EQ(w, 1);
    EXPECT_NEAR(x, c.ndc[0], 1e-6f);
    EXPECT_NEAR(y, c.ndc[1], 1e-6f);
    EXPECT_NEAR(z, c.ndc[2], 1e-6f);
  }
  engine::SceneView flat;
  flat.nearClipPlane = flat.farClipPlane = 3;
  std::array<float, 16> m{};
  EXPECT_FALSE(kel::frontend::scene_object_to_clip(flat, {}, 1, m)) << "no depth range: nothing is drawn";
}

}  // namespace
