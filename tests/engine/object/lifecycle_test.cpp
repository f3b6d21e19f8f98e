// The object lifecycle and frame order on a stepped clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"

namespace {

using engine::Behaviour;
using engine::ManualClock;
using engine::Runtime;

// Notes each callback as "tag:callback" in a list and compares whole lists, so an extra, missing
// or misplaced call fails a test as surely as a wrong one. Time moves only when a test steps the
// Runtime, which makes the content of each frame exact. The list is usually cleared between
// phases, so that a comparison covers just what the last action caused. Later tests use small
// behaviours of their own to add components, quit or throw in the middle of a frame.
struct Recorder : Behaviour {
  std::vector<std::string>* out = nullptr;
  std::string tag;
  void note(const char* what) {
    if (out) out->push_back(tag + ":" + what);
  }
  void Awake() override { note("Awake"); }
  void OnEnable() override { note("OnEnable"); }
  void Start() override { note("Start"); }
  void Update() override { note("Update"); }
  void LateUpdate() override { note("LateUpdate"); }
  void OnGUI() override { note("OnGUI"); }
  void OnDisable() override { note("OnDisable"); }
  void OnDestroy() override { note("OnDestroy"); }
};

// The list and tag are set before AddComponent, because on an active object that call runs Awake
// and OnEnable at once. Set afterwards, they would be too late: note drops what it gets while
// `out` is null, and the first two entries would be missing.
Recorder& add_recorder(engine::GameObject& go, std::vector<std::string>& log, std::string tag) {
  auto r = std::make_unique<Recorder>();
  r->out = &log;
  r->tag = std::move(tag);
  return static_cast<Recorder&>(go.AddComponent(std::move(r)));
}

// Each note comes before its yield, so with 3 steps "routine:0" falls in StartCoroutine and 1 and
// 2 in the next two frames. The coroutine keeps only a reference to the list, which must outlive
// it.
engine::Routine note_each_frame(std::vector<std::string>& log, int steps) {
  for (int i = 0; i < steps; ++i) {
    log.push_back("routine:" + std::to_string(i));
    co_yield engine::NextFrame{};
  }
}

TEST(Lifecycle, FrameOrderFromCreationToDestroy) {
  std::vector<std::string> log;  // outlives the runtime, whose tear-down still reports
  ManualClock clock;
  Runtime rt(clock);
  auto& go = rt.CreateGameObject("a");
  auto& r = add_recorder(go, log, "a");
  EXPECT_EQ(log, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));  // at creation
  log.clear();
  r.StartCoroutine(note_each_frame(log, 3));
  EXPECT_EQ(log, (std::vector<std::string>{"routine:0"}));  // first step before Start returns
  log.clear();
  rt.step(1.0 / 30);
  // Start waits for the first frame and runs just before the first Update. A routine waiting for
  // the next frame goes on between Update and LateUpdate.
  EXPECT_EQ(log, (std::vector<std::string>{"a:Start", "a:Update", "routine:1", "a:LateUpdate", "a:OnGUI"}));
  log.clear();
  rt.Destroy(&go);
  EXPECT_TRUE(log.empty());  // takes effect at the end of the frame
  rt.step(1.0 / 30);
  // The destroyed object still gets its whole last frame, routine included, before OnDisable and
  // OnDestroy.
  EXPECT_EQ(log, (std::vector<std::string>{"a:Update", "routine:2", "a:LateUpdate", "a:OnGUI", "a:OnDisable",
                                           "a:OnDestroy"}));
}

TEST(Lifecycle, RefToADestroyedObjectReadsEmpty) {
  ManualClock clock;
  Runtime rt(clock);
  auto& go = rt.CreateGameObject("gone");
  auto& child = rt.CreateGameObject("child", &go.transform());
  engine::Ref<engine::GameObject> ref(&go), child_ref(&child);
  engine::Ref<engine::Transform> t(&child.transform());
  // Only the parent is destroyed, yet the references to the child and to its transform must go
  // empty too.
  rt.Destroy(&go);
  EXPECT_TRUE(ref);  // still there until the frame ends
  rt.step(1.0 / 30);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(child_ref);
  EXPECT_FALSE(t);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_TRUE(rt.activeScene().roots().empty());
}

TEST(Lifecycle, InactiveObjectsWaitForAwakeAndSkipUpdate) {
  std::vector<std::string> log;  // outlives the runtime, whose tear-down still reports
  ManualClock clock;
  Runtime rt(clock);
  auto& parent = rt.CreateGameObject("p");
  parent.SetActive(false);
  auto& child = rt.CreateGameObject("c", &parent.transform());
  // The child itself was never deactivated; its inactive parent alone holds back even Awake.
  add_recorder(child, log, "c");
  rt.step(1.0 / 30);
  EXPECT_TRUE(log.empty());
  parent.SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
  log.clear();
  rt.step(1.0 / 30);
  EXPECT_EQ(log, (std::vector<std::string>{"c:Start", "c:Update", "c:LateUpdate", "c:OnGUI"}));
  log.clear();
  parent.SetActive(false);
  // Deactivation reports at once, without a step, and does not destroy anything.
  EXPECT_EQ(log, (std::vector<std::string>{"c:OnDisable"}));
}

TEST(Lifecycle, DisabledBehaviourIsAwokenButNotEnabled) {
  std::vector<std::string> log;  // outlives the runtime, whose tear-down still reports
  ManualClock clock;
  Runtime rt(clock);
  auto& go = rt.CreateGameObject("x");
  auto& r = add_recorder(go, log, "x");
  r.set_enabled(false);
  // The behaviour was enabled when it was added, so Awake and OnEnable have already run and
  // disabling it adds OnDisable at once.
  EXPECT_EQ(log.back(), "x:OnDisable");
  log.clear();
  rt.step(1.0 / 30);
  EXPECT_TRUE(log.empty());  // Start waits for the first frame it is enabled in
  r.set_enabled(true);
  rt.step(1.0 / 30);
  // Awake does not come a second time, while OnEnable does. Start was still owed, because no frame
  // had run with the behaviour enabled.
  EXPECT_EQ(log, (std::vector<std::string>{"x:OnEnable", "x:Start", "x:Update", "x:LateUpdate", "x:OnGUI"}));
}

TEST(Lifecycle, BehaviourAddedDuringUpdateStartsNextFrame) {
  std::vector<std::string> log;  // outlives the runtime, whose tear-down still reports
  ManualClock clock;
  Runtime rt(clock);
  struct Spawner : Behaviour {
    std::vector<std::string>* log;
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      auto r = std::make_unique<Recorder>();
      r->out = log;
      r->tag = "late";
      gameObject().AddComponent(std::move(r));
    }
  };
  auto& s = rt.CreateGameObject("s").AddComponent<Spawner>();
  // Setting this after AddComponent is early enough here, as only Update uses it and that waits
  // for the step.
  s.log = &log;
  rt.step(1.0 / 30);
  // The newcomer is awake and enabled within the frame that added it, but gets no Start, Update,
  // LateUpdate or OnGUI until the next one.
  EXPECT_EQ(log, (std::vector<std::string>{"late:Awake", "late:OnEnable"}));
  log.clear();
  rt.step(1.0 / 30);
  EXPECT_EQ(log.front(), "late:Start");
}

TEST(Lifecycle, QuitRunsOnApplicationQuitOnceAndStopsTheLoop) {
  ManualClock clock;
  Runtime rt(clock);
  struct Quitter : Behaviour {
    int quits = 0, updates = 0;
    void Update() override {
      if (++updates == 3) runtime().Quit();
    }
    void OnApplicationQuit() override { ++quits; }
  };
  auto& q = rt.CreateGameObject("q").AddComponent<Quitter>();
  // The third Update calls Quit and its frame still counts, so the updates and frameCount both end
  // at 3.
  rt.run(100);
  EXPECT_EQ(q.updates, 3);
  EXPECT_EQ(q.quits, 1);
  EXPECT_EQ(rt.time().frameCount, 3);
}

TEST(Lifecycle, AFailingUpdateIsLoggedOnceWithItsCountAndTheFrameGoesOn) {
  ManualClock clock;
  Runtime rt(clock);
  struct Thrower : Behaviour {
    void Update() override { throw std::runtime_error("boom"); }
  };
  struct Counter : Behaviour {
    int n = 0;
    void Update() override { ++n; }
  };
  engine::LogCapture capture;
  rt.CreateGameObject("t").AddComponent<Thrower>();
  // Created after the thrower, so n reaches 3 only if an exception does not cut the rest of the
  // frame short.
  auto& c = rt.CreateGameObject("c").AddComponent<Counter>();
  rt.step(1.0 / 30);
  rt.step(1.0 / 30);
  rt.step(1.0 / 30);
  EXPECT_EQ(c.n, 3);
  EXPECT_EQ(rt.failure_count(), 3u);
  EXPECT_EQ(capture.count("Update of "), 1) << "the same failure every frame is logged once: " << capture.text();
  rt.Quit();
  rt.step(1.0 / 30);
  // Update still runs in the step after Quit and throws again, so the three failures before it
  // become 4.
  EXPECT_EQ(capture.count("(4 times) Update of "), 1) << capture.text();
  EXPECT_EQ(capture.count("boom"), 2) << "then once more with its count";
}

}  // namespace
