// Single instances: made on first use, one per process, component managers on their own object.
#include "util/singleton.h"

#include <gtest/gtest.h>

#include "engine/object/runtime.h"

namespace {

// The type hands itself to the base as template argument, so the shared instance belongs to
// Counter alone.
struct Counter : K4Engine::Singleton<Counter> {
  int value = 0;
};

TEST(Singleton, FirstUseMakesOneInstanceKeptUntilFinalised) {
  // The instance lasts as long as the process, so one left by an earlier run of this test is
  // cleared first. The call must also work when there is none.
  Counter::DestroyInstance();
  EXPECT_FALSE(Counter::HasInstance());
  Counter* first = Counter::Instance();
  first->value = 7;
  EXPECT_EQ(Counter::Instance(), first);
  Counter::DestroyInstance();
  // The old instance held 7, so a 0 proves a new object. Comparing addresses would not, because
  // the memory may be used again.
  EXPECT_EQ(Counter::Instance()->value, 0);  // a new one after finalising
  Counter::DestroyInstance();
}

namespace game {
struct Manager : K4Engine::MonoSingleton<Manager> {
  // The object's name is the part after the last dot: "K4Engine.Manager" gives an object called
  // "Manager".
  static constexpr const char* kTypeName = "K4Engine.Manager";
  int inits = 0;
  void Init() override { ++inits; }
};
}  // namespace game
using game::Manager;

// The runtime is local to the test, so the manager starts out absent and goes away with it. The
// same pointer and an init count still at 1 after the scene change show that it was neither made
// again nor initialised again.
TEST(MonoSingleton, MadeOnItsOwnObjectNamedAfterTheTypeAndSurvivesSceneLoads) {
  engine::ManualClock clock;
  engine::Runtime rt(clock);
  EXPECT_FALSE(Manager::IsValid());
  Manager* m = Manager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(Manager::IsValid());
  EXPECT_EQ(m->gameObject().name(), "Manager");
  EXPECT_EQ(m->type_name(), "K4Engine.Manager");
  EXPECT_EQ(m->inits, 1);  // the creation step ran while it was added
  EXPECT_EQ(Manager::Instance(), m);

  rt.ReplaceScenes(std::make_unique<engine::Scene>("Next"));
  rt.step(1.0 / 30);
  EXPECT_EQ(Manager::Instance(), m);
  EXPECT_EQ(m->inits, 1);
}

// Strays are components added by hand and not through Instance. The first Instance call removes
// them together with their objects and then makes its own. The cases cover an object found twice,
// through its two components, and a child that goes down with its parent.
TEST(MonoSingleton, StrayComponentsAreDestroyedWithTheirObjects) {
  struct Case {
    const char* name;
    int strays_on_first;  // components on one stray object
    bool nested_stray;    // another stray on a child of that object
  };
  const Case cases[] = {
      {"one stray", 1, false},
      {"two strays on one object", 2, false},
      {"a stray under a stray", 1, true},
  };
  for (const auto& c : cases) {
    engine::ManualClock clock;
    engine::Runtime rt(clock);
    engine::GameObject& stray = rt.CreateGameObject("Stray");
    engine::Ref<engine::GameObject> stray_ref(&stray);
    for (int i = 0; i < c.strays_on_first; ++i) stray.AddComponent<Manager>();
    engine::Ref<engine::GameObject> child_ref;
    if (c.nested_stray) {
      engine::GameObject& child = rt.CreateGameObject("Child", &stray.transform());
      child.AddComponent<Manager>();
      child_ref = engine::Ref<engine::GameObject>(&child);
    }
    Manager* m = Manager::Instance();
    ASSERT_NE(m, nullptr) << c.name;
    // No step has run since Instance was called, so the strays must be gone at once and not at the
    // end of the frame.
    EXPECT_FALSE(stray_ref) << c.name;
    EXPECT_FALSE(child_ref) << c.name;
    EXPECT_EQ(m->gameObject().name(), "Manager") << c.name;
    EXPECT_EQ(rt.FindObjectsOfType<Manager>().size(), 1u) << c.name;
  }
}

// Destroy takes effect in the step, after which the old instance must no longer count as valid.
// The next use then makes exactly one replacement.
TEST(MonoSingleton, DestroyedInstanceIsReplacedOnNextUse) {
  engine::ManualClock clock;
  engine::Runtime rt(clock);
  engine::Ref<Manager> first(Manager::Instance());
  rt.Destroy(&first->gameObject());
  rt.step(1.0 / 30);
  EXPECT_FALSE(first);
  EXPECT_FALSE(Manager::IsValid());
  Manager* second = Manager::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(rt.FindObjectsOfType<Manager>().size(), 1u);
}

// No Runtime is created here, and those of the other tests ended with their scopes. Instance must
// then report an error and return null.
TEST(MonoSingleton, WithoutAnEngineItLogsAndGivesNone) {
  engine::LogCapture capture;
  EXPECT_EQ(Manager::Instance(), nullptr);
  EXPECT_TRUE(capture.contains("no engine instance", static_cast<int>(engine::LogLevel::Error)));
}

}  // namespace
