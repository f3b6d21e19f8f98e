// Pooled copies of templates: reuse after release, parking far away under the pool's object.
#include "util/scene_object_pool.h"

#include <gtest/gtest.h>

#include "engine/base/logger.h"
#include "engine/content/prefab.h"
#include "engine/object/runtime.h"
#include "shell/config/global_define.h"

namespace {

using engine::GameObject;

// Googletest builds a new fixture for each test, so each starts with its own runtime and
// templates. The order of the members matters: the clock must exist before the runtime that is
// given it, and the runtime before the templates it creates.
struct SceneObjectPoolTest : ::testing::Test {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  GameObject& bullet = rt.CreateGameObject("Bullet");
  GameObject& spark = rt.CreateGameObject("Spark");
  void SetUp() override {
    // A template with a child, so the copy is a whole tree.
    rt.CreateGameObject("Trail", &bullet.transform());
  }
};

// While the first copy is still out nothing is free, so the second Req must make another. Only
// after Rls does the free count go to 1, and the next Req brings it back to 0 by handing out the
// same copy.
TEST_F(SceneObjectPoolTest, ReqAfterAReleaseReturnsThatCopy) {
  GameObject* first = SceneObjectPool::Req(&bullet);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, &bullet);
  EXPECT_EQ(first->name(), "Bullet(Clone)");
  EXPECT_EQ(first->transform().childCount(), 1);
  GameObject* second = SceneObjectPool::Req(&bullet);
  EXPECT_NE(second, first);

  SceneObjectPool::Rls(first);
  EXPECT_EQ(SceneObjectPool::Instance()->freeCount(&bullet), 1u);
  EXPECT_EQ(SceneObjectPool::Req(&bullet), first);
  EXPECT_EQ(SceneObjectPool::Instance()->freeCount(&bullet), 0u);
}

// The copy is moved to (3, 4, 0) first, so the far position seen after the release can only come
// from the release itself.
TEST_F(SceneObjectPoolTest, ReleasedCopiesAreParkedActiveUnderThePoolAndSurviveSceneLoads) {
  GameObject* copy = SceneObjectPool::Req(&bullet);
  copy->transform().localPosition = {3, 4, 0};
  SceneObjectPool::Rls(copy);
  SceneObjectPool* pool = SceneObjectPool::Instance();
  EXPECT_EQ(pool->gameObject().name(), "SceneObjectPool");
  EXPECT_EQ(copy->parent(), &pool->gameObject());
  EXPECT_EQ(copy->transform().position(), GlobalDefine::Special_Far_Pos);
  // A parked copy is not switched off: the distance alone keeps it out of the way.
  EXPECT_TRUE(copy->activeSelf());

  // The Ref turns false once its object is destroyed, so survival can be checked without reading
  // through a pointer that may no longer be valid. The step after the scene change gives deferred
  // destruction time to happen.
  engine::Ref<GameObject> parked(copy);
  rt.ReplaceScenes(std::make_unique<engine::Scene>("Next"));
  rt.step(1.0 / 30);
  EXPECT_TRUE(parked);
}

// With only the bullet copy free, a request for a spark must make a new object and leave that copy
// alone. Later both queues hold one copy, and each template gets back its own.
TEST_F(SceneObjectPoolTest, EachTemplateHasItsOwnQueue) {
  GameObject* b = SceneObjectPool::Req(&bullet);
  GameObject* s = SceneObjectPool::Req(&spark);
  SceneObjectPool::Rls(b);
  GameObject* another_spark = SceneObjectPool::Req(&spark);
  EXPECT_NE(another_spark, b);
  EXPECT_EQ(another_spark->name(), "Spark(Clone)");
  SceneObjectPool::Rls(s);
  EXPECT_EQ(SceneObjectPool::Req(&bullet), b);
  EXPECT_EQ(SceneObjectPool::Req(&spark), s);
}

// Three copies are released, but one is then destroyed and one is marked for destruction, so only
// kept can be reused. The request after that has to make a fresh copy, and the final count of 0
// shows that the dead entries were dropped.
TEST_F(SceneObjectPoolTest, CopiesDestroyedWhileFreeAreSkipped) {
  GameObject* gone = SceneObjectPool::Req(&bullet);
  GameObject* pending = SceneObjectPool::Req(&bullet);
  GameObject* kept = SceneObjectPool::Req(&bullet);
  SceneObjectPool::Rls(gone);
  SceneObjectPool::Rls(pending);
  SceneObjectPool::Rls(kept);
  rt.DestroyImmediate(gone);
  rt.Destroy(pending);  // still there until the end of the frame, but on its way out
  EXPECT_EQ(SceneObjectPool::Req(&bullet), kept);
  GameObject* fresh = SceneObjectPool::Req(&bullet);
  EXPECT_NE(fresh, pending);
  EXPECT_EQ(SceneObjectPool::Instance()->freeCount(&bullet), 0u);
}

TEST_F(SceneObjectPoolTest, ObjectsNotFromThePoolAreDestroyed) {
  GameObject& stranger = rt.CreateGameObject("Stranger");
  engine::Ref<GameObject> ref(&stranger);
  SceneObjectPool::Rls(&stranger);
  // Rls only marks the object here. It goes away in the step below, after which the Ref is empty.
  EXPECT_TRUE(stranger.destroy_pending());
  rt.step(1.0 / 30);
  EXPECT_FALSE(ref);

  // A copy released twice: the second release finds no record and destroys it.
  GameObject* copy = SceneObjectPool::Req(&bullet);
  SceneObjectPool::Rls(copy);
  SceneObjectPool::Rls(copy);
  EXPECT_TRUE(copy->destroy_pending());
  // The copy was queued by its first release, yet it is on its way out after the second, so Req
  // must pass over it.
  EXPECT_NE(SceneObjectPool::Req(&bullet), copy);
  // Releasing null has to return quietly, and reaching the end of the test is the check.
  SceneObjectPool::Rls(nullptr);
}

TEST_F(SceneObjectPoolTest, PrefabAssetsAreTemplatesToo) {
  auto data = engine::parse_prefab(R"({"name": "Coin", "children": [{"name": "Shine"}]})", "Coin.prefab");
  ASSERT_NE(data, nullptr);
  engine::PrefabAsset coin("Coin", data);
  GameObject* copy = SceneObjectPool::Req(&coin);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->transform().childCount(), 1);
  SceneObjectPool::Rls(copy);
  EXPECT_EQ(SceneObjectPool::Req(&coin), copy);
}

// The cast picks the GameObject overload, since Req also takes prefab assets and a bare nullptr
// would not say which is meant.
TEST_F(SceneObjectPoolTest, NoTemplateIsAnError) {
  engine::LogCapture capture;
  EXPECT_EQ(SceneObjectPool::Req(static_cast<const GameObject*>(nullptr)), nullptr);
  EXPECT_TRUE(capture.contains("SceneObjectPool.Req: no template given", static_cast<int>(engine::LogLevel::Error)));
}

}  // namespace
