// The shaped images as game scripts reach them: added by class, their fields and properties
// read and written, and their meshes and hit tests following what the script set.
#include <gtest/gtest.h>

#include "engine/scene/component_types.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "script/lua_env.h"
#include "support/script_test_support.h"
#include "support/ui_builder.h"
#include "ui/circle_image.h"
#include "ui/mirror_image.h"
#include "ui/shaped_image_registration.h"

namespace {

using kel::test::LuaError;
using kel::test::RunLua;

// Puts one 20 x 20 rectangle, the global `shape`, on a canvas with an event system. Scripts add
// components to it, and the tests then look at the same object from C++.
class ShapedImageBindings : public ::testing::Test {
 protected:
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  kel::test::FixedScreen screen{{40, 10}};  // 40 x 20 units
  K4Engine::LuaEnv env;
  engine::GameObject* go = nullptr;

  void SetUp() override {
    rt.set_frontend(&screen);
    // Scripts name these classes when adding components, so they are registered with this
    // runtime's registry before a test runs its script.
    kel::ui::register_shaped_image_components(engine::component_registry(rt));
    auto& canvas = kel::test::make_canvas(rt);
    // The hit tests go through EventSystem::current(), which needs one in the scene.
    rt.CreateGameObject("EventSystem").AddComponent<engine::EventSystem>();
    go = &kel::test::make_rect(rt, "Shape", canvas, kel::test::at({10, 0}, {20, 20})).gameObject();
    env.Global().Set("shape", go);
  }
};

TEST_F(ShapedImageBindings, ScriptsAddShapesAndSetWhatTheyShow) {
  RunLua(env, R"lua(
    local disk = shape:AddComponent(host.Tolvo.UI.CircleImage)
    assert(disk.segements == 100 and disk.showPercent == 1)
    disk.showPercent = 0.5
    disk.segements = 8
    assert(shape:GetComponent(host.engine.Image) == disk, "a circle is an image")
    local mirror = shape:AddComponent("Tolvo.UI.MirrorImage")
    assert(mirror.mirrorType == host.Tolvo.UI.MirrorImage.MirrorType.Horizontal)
    mirror.mirrorType = host.Tolvo.UI.MirrorImage.MirrorType.Quarter
    mirror.enabled = false
  )lua");
  auto* disk = go->GetComponent<Tolvo::UI::CircleImage>();
  ASSERT_NE(disk, nullptr);
  // Eight segments take nine rim points, 0 to 8, and one vertex stands ahead of them, so rim point
  // n is at index n + 1. With showPercent at 0.5, 0.5 * 8 = 4 segments are shown, which puts the
  // change of colour between indices 4 and 5.
  EXPECT_EQ(disk->mesh().currentVertCount(), 10) << "rebuilt with the script's segments";
  EXPECT_EQ(disk->mesh().vertices()[4].color, (engine::Color32{255, 255, 255, 255}));  // rim point 3 of 8: shown
  EXPECT_EQ(disk->mesh().vertices()[5].color, Tolvo::UI::CircleImage::GRAY_COLOR);     // rim point 4: not
  EXPECT_EQ(go->GetComponent<Tolvo::UI::MirrorImage>()->mirrorType(), Tolvo::UI::MirrorImage::MirrorType::Quarter);
}

TEST_F(ShapedImageBindings, ACustomImageTakesItsHitAreaFromAColliderTheScriptShapes) {
  // The points are assigned from an ordinary Lua table but read back counting from 0: outline[1]
  // is the second point, (20, 0). Reading a path that doesn't exist gives an empty list. The
  // triangle's slanted side is x + y = 20, so local (5, 5) with sum 10 is inside and (15, 15) with
  // sum 30 is outside.
  RunLua(env, R"lua(
    shape:AddComponent(host.Tolvo.UI.CustomImage)
    local collider = shape:AddComponent(host.engine.PolygonCollider2D)
    collider.points = {host.engine.Vector2(0, 0), host.engine.Vector2(20, 0), host.engine.Vector2(0, 20)}
    assert(collider.pathCount == 1)
    local outline = collider.points
    assert(#outline == 3 and outline.Length == 3 and outline[1].x == 20 and outline[2].y == 20)
    assert(collider:GetPath(0)[1].x == 20 and #collider:GetPath(5) == 0)
    -- the rectangle's pivot is its lower-left corner, at screen (10, 0): screen (15, 5) is local
    -- (5, 5), inside; screen (25, 15) is local (15, 15), outside
    assert(collider:OverlapPoint(host.engine.Vector2(15, 5)))
    assert(not collider:OverlapPoint(host.engine.Vector2(25, 15)))
  )lua");
  auto* events = engine::EventSystem::current();
  ASSERT_NE(events, nullptr);
  // The same two screen points as in the script, now through the event system: the image's hit
  // area must agree with the collider's own OverlapPoint.
  EXPECT_EQ(events->RaycastTop({15, 5}), go);
  EXPECT_EQ(events->RaycastTop({25, 15}), nullptr) << "outside the polygon, inside the rectangle";
  RunLua(env, "shape:AddComponent(host.Empty4Raycast):SetVerticesDirty()");
  // Writing is stricter than reading: GetPath(5) gave an empty list, while SetPath on a missing
  // path raises an error.
  const std::string err = LuaError(env, "shape:GetComponent(host.engine.PolygonCollider2D):SetPath(3, {})");
  EXPECT_NE(err.find("no such path"), std::string::npos) << err;
  // `points` hands out a copy, so a change to one element would never reach the collider; the
  // error tells the script so instead of losing the write.
  const std::string copy =
      LuaError(env, "shape:GetComponent(host.engine.PolygonCollider2D).points[0] = host.engine.Vector2(1, 1)");
  EXPECT_NE(copy.find("set the whole path"), std::string::npos) << copy;
}

}  // namespace
