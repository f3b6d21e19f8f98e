// Scenes load by name from the package, at once or in the background; survivors stay.
#include "engine/scene/scene_manager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "engine/scene/component_types.h"
#include "engine/test_components.h"
#include "support/temp_package.h"

namespace {

using engine::GameObject;
// Runs scene loads against a live Runtime and a temporary package, and checks what is open, what
// was destroyed and in which order. The fixture writes three small scenes; each test adds its own
// objects, loads by name, then reads the scene manager, its Refs and sometimes the shared journal
// of lifecycle calls. A direct load made outside a frame shows as soon as the call returns, while
// background loads and a load asked for from an Update show only once frames are stepped.
constexpr double kFrame = 1.0 / 30;

// Members are built in this order: the runtime takes the clock and the scene manager is looked up
// from the runtime, so each must follow what it uses. Destruction runs backwards, so the clock and
// the package outlast the runtime.
struct SceneFixture : ::testing::Test {
  kel::test::TempPackage package;
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  engine::SceneManager& scenes = engine::scene_manager(rt);

  void SetUp() override {
    testcomp::register_test_components(engine::component_registry(rt));
    // The journal is one global for the whole test program, so entries left by an earlier test
    // would break an exact comparison.
    testcomp::journal.clear();
    rt.application().set_package(package.path());
    package.write("Scenes/Entrance.scene", R"({"roots": [
        {"name": "Boot", "components": [{"type": "Test.Panel", "m_LuaPanelName": "boot", "m_Target": "Boot/Child"}],
         "children": [{"name": "Child"}]},
        {"name": "Camera"}]})");
    package.write("Scenes/Empty.scene", R"({"roots": []})");
    package.write("Scenes/Bad.scene", R"({"roots": [{"name": )");
  }

  // Steps frames until `op` is done; the parse runs on a worker thread, so this waits on the wall
  // clock too (generously). Returns the frame in which it completed, or -1.
  int64_t step_until_done(const engine::AsyncOperation& op) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!op.isDone() && std::chrono::steady_clock::now() < give_up) {
      rt.step(kFrame);
      // Returns before another frame runs, so callers can compare later events with the exact
      // frame of completion.
      if (op.isDone()) return rt.time().frameCount;
      std::this_thread::yield();
    }
    // Reached when the operation was done before the first step or when the 20 seconds ran out;
    // only an unfinished one gives -1.
    return op.isDone() ? rt.time().frameCount : -1;
  }
};

TEST_F(SceneFixture, LoadReplacesTheOpenScenesAndKeepsSurvivors) {
  GameObject& old = rt.CreateGameObject("Old");
  old.AddComponent<testcomp::Marker>();
  GameObject& keeper = rt.CreateGameObject("Keeper");
  keeper.AddComponent<testcomp::Marker>();
  rt.DontDestroyOnLoad(keeper);
  // The Refs turn false when their object is destroyed, so they can be asked after the load, when
  // the plain reference to Old no longer may be used.
  engine::Ref<GameObject> old_ref(&old), keeper_ref(&keeper);
  // Drops what the set-up above logged, leaving only the load's own calls for the comparison at
  // the end.
  testcomp::journal.clear();

  ASSERT_TRUE(scenes.LoadScene("Entrance"));

  EXPECT_EQ(scenes.activeSceneName(), "Entrance");
  EXPECT_FALSE(old_ref);
  EXPECT_TRUE(keeper_ref);
  EXPECT_EQ(keeper.scene(), &rt.dontDestroyScene());
  GameObject* boot = scenes.GetActiveScene().Find("Boot");
  ASSERT_NE(boot, nullptr);
  EXPECT_NE(scenes.GetActiveScene().Find("Camera"), nullptr);
  // The scene file gives m_Target as the path Boot/Child; loading has turned it into a reference
  // to that very child object.
  EXPECT_EQ(boot->GetComponent<testcomp::Panel>()->m_Target.get(), &boot->transform().Find("Child")->gameObject());
  // The old scene went before the new one woke.
  EXPECT_EQ(testcomp::journal,
            (std::vector<std::string>{"OnDestroy marker Old", "Awake Boot boot|Child|none", "OnEnable Boot"}));
}

// Records the frame in which a coroutine waiting on a load goes on; -1 means it is still waiting.
struct Waiter : engine::Behaviour {
  int64_t resumed_frame = -1;
  engine::Routine wait(std::shared_ptr<engine::AsyncOperation> op) {
    co_yield op;
    resumed_frame = runtime().time().frameCount;
  }
};

TEST_F(SceneFixture, BackgroundLoadBuildsInALaterFrameAndWakesItsWaiters) {
  GameObject& old = rt.CreateGameObject("Old");
  engine::Ref<GameObject> old_ref(&old);
  GameObject& keeper = rt.CreateGameObject("Keeper");
  rt.DontDestroyOnLoad(keeper);
  // The waiter sits on the surviving object, because a component of Old would be destroyed by the
  // load it waits for.
  auto& waiter = keeper.AddComponent<Waiter>();

  auto op = scenes.LoadSceneAsync("Entrance");
  ASSERT_NE(op, nullptr);
  EXPECT_EQ(op->sceneName(), "Entrance");
  waiter.StartCoroutine(waiter.wait(op));
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(scenes.activeSceneName(), "Untitled");
  EXPECT_TRUE(old_ref);  // nothing changes before a frame has passed

  const int64_t done_frame = step_until_done(*op);
  ASSERT_GT(done_frame, 0);
  EXPECT_FALSE(op->failed());
  EXPECT_EQ(scenes.activeSceneName(), "Entrance");
  EXPECT_FALSE(old_ref);
  EXPECT_NE(scenes.GetActiveScene().Find("Boot"), nullptr);
  // The load finished in the frame just stepped, but the coroutine goes on only in the next one,
  // hence done_frame + 1 below.
  EXPECT_EQ(waiter.resumed_frame, -1);
  rt.step(kFrame);
  EXPECT_EQ(waiter.resumed_frame, done_frame + 1);
}

TEST_F(SceneFixture, BackgroundLoadsApplyInTheOrderTheyWereStarted) {
  std::vector<std::string> completed;
  auto first = scenes.LoadSceneAsync("Entrance");
  auto second = scenes.LoadSceneAsync("Empty");
  ASSERT_TRUE(first && second);
  first->on_completed([&](engine::AsyncOperation&) { completed.push_back("Entrance"); });
  second->on_completed([&](engine::AsyncOperation&) { completed.push_back("Empty"); });
  // Waiting for the second load alone is enough: had it overtaken the first, the list would lack
  // Entrance or hold the names the other way round.
  ASSERT_GT(step_until_done(*second), 0);
  EXPECT_EQ(completed, (std::vector<std::string>{"Entrance", "Empty"}));
  EXPECT_EQ(scenes.activeSceneName(), "Empty");
  EXPECT_TRUE(scenes.GetActiveScene().roots().empty());
}

// Each refused load must leave Old alive and the Untitled scene active, which is checked once at
// the end, after all the attempts.
TEST_F(SceneFixture, MissingBrokenAndUnsafeScenesChangeNothing) {
  GameObject& old = rt.CreateGameObject("Old");
  engine::Ref<GameObject> old_ref(&old);
  engine::LogCapture log;
  EXPECT_FALSE(scenes.LoadScene("Nope"));
  EXPECT_TRUE(log.contains("LoadScene: cannot load the scene 'Nope'"));
  EXPECT_EQ(scenes.LoadSceneAsync("Nope"), nullptr);
  EXPECT_TRUE(log.contains("LoadSceneAsync: there is no scene 'Nope'"));
  EXPECT_FALSE(scenes.LoadScene("Bad"));
  EXPECT_TRUE(log.contains("Scenes/Bad.scene: not valid JSON"));
  // Names that climb out of a folder, start at the root or are empty are refused by both calls:
  // false from the direct one, null from the background one.
  for (const char* name : {"../Scenes/Entrance", "/etc/passwd", "", "Scenes/../../x"}) {
    EXPECT_FALSE(scenes.LoadScene(name)) << name;
    EXPECT_EQ(scenes.LoadSceneAsync(name), nullptr) << name;
  }
  EXPECT_TRUE(log.contains("LoadScene: '../Scenes/Entrance' is not a scene name"));

  // Unlike a missing scene, this file exists, so an operation is handed out; the broken JSON shows
  // only when it is done, through failed() and error().
  auto op = scenes.LoadSceneAsync("Bad");
  ASSERT_NE(op, nullptr);
  ASSERT_GT(step_until_done(*op), 0);
  EXPECT_TRUE(op->failed());
  EXPECT_NE(op->error().find("not a valid scene"), std::string::npos) << op->error();
  EXPECT_TRUE(old_ref);
  EXPECT_EQ(scenes.activeSceneName(), "Untitled");
}

// Loads a scene from its own Update and looks around right after.
struct Loader : engine::Behaviour {
  engine::Ref<GameObject> bystander;
  std::string scene_after_call;
  bool bystander_after_call = false;
  bool loaded = false;
  void Update() override {
    // Later frames must not ask again, or the values noted right after the first successful call
    // would be overwritten.
    if (loaded) return;
    // Inside a frame, true means the load was accepted, not that the new scene is already open;
    // the two values noted next show that.
    loaded = engine::scene_manager(runtime()).LoadScene("Empty");
    scene_after_call = runtime().activeScene().name();
    bystander_after_call = static_cast<bool>(bystander);
  }
};

TEST_F(SceneFixture, LoadFromInsideAFrameTakesEffectAtItsEnd) {
  GameObject& caller = rt.CreateGameObject("Caller");
  rt.DontDestroyOnLoad(caller);  // survives, so what it saw can be read afterwards
  GameObject& bystander = rt.CreateGameObject("Bystander");
  auto& loader = caller.AddComponent<Loader>();
  loader.bystander = &bystander;
  // One step covers both halves: Update makes the call and notes what it sees, then the scene is
  // replaced before step returns.
  rt.step(kFrame);
  EXPECT_TRUE(loader.loaded);
  EXPECT_EQ(loader.scene_after_call, "Untitled");  // nothing was torn down under the caller
  EXPECT_TRUE(loader.bystander_after_call);
  EXPECT_FALSE(loader.bystander);  // replaced at the end of the frame
  EXPECT_EQ(scenes.activeSceneName(), "Empty");
  EXPECT_EQ(scenes.pending_count(), 0u);
}

}  // namespace
