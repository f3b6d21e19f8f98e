// Stage loading on real scene files: the log lines with and without a current stage, Current kept
// until the new stage has finished initialising, the same load asked for twice, and a stage that
// never finishes (DungeonStage).
#include "stage/stage.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "engine/scene/scene_manager.h"
#include "stage/dungeon_stage.h"
#include "support/frame_wait.h"
#include "support/temp_package.h"

namespace {

// Finishes its Init and its UnInit a few frames after each was asked for.
class TestStage : public Stage {
 public:
  static constexpr const char* kTypeName = "TestStage";
  std::string type_name() const override { return kTypeName; }
  // Static because Load creates the stage itself: the count covers all instances, and SetUp sets
  // it back to 0 for each test.
  static inline int inits = 0;

  void Init() override {
    ++inits;
    initLeft_ = 3;
  }
  void UnInit() override { unInitLeft_ = 3; }
  // Each counter goes 3, 2, 1, 0, so the flag is set on the third Update after the request and
  // only once: at 0 the first half of the test fails and the counter stays put. Two counters keep
  // Init and UnInit independent.
  void Update() override {
    if (initLeft_ > 0 && --initLeft_ == 0) SetInitFinished(true);
    if (unInitLeft_ > 0 && --unInitLeft_ == 0) SetUnInitFinished(true);
  }

 private:
  int initLeft_ = 0;
  int unInitLeft_ = 0;
};

class StageLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    Stage::ResetForTests();
    TestStage::inits = 0;
    package.write("Scenes/Empty.scene", R"({"roots": []})");
    package.write("Scenes/Dungeon.scene", R"({"roots": [{"name": "Cave"}]})");
    package.write("Scenes/Town.scene", R"({"roots": [{"name": "Square"}]})");
    rt.application().set_package(package.path());
  }
  // Runs before the fixture's members are destroyed, so the static stage state is cleared while
  // the runtime that owns the stage objects still exists.
  void TearDown() override { Stage::ResetForTests(); }

  // The stage lines of the log, in order, without their time stamps.
  std::vector<std::string> StageLines() const {
    // Cuts each matching line at the marker, dropping whatever the logger puts before it; lines
    // without the marker are left out.
    std::vector<std::string> out;
    for (const auto& e : log.entries()) {
      const auto at = e.line.find("场景 ");
      if (at != std::string::npos) out.push_back(e.line.substr(at));
    }
    return out;
  }
  bool WaitForCurrent(const std::string& name) {
    // The null test comes first because Current is null until the first load has finished.
    return kel::test::step_until(rt, [&] { return Stage::Current() && Stage::Current()->gameObject().name() == name; });
  }

  kel::test::TempPackage package;
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  engine::LogCapture log;
};

TEST_F(StageLoad, WithoutACurrentStageLogsLoadedAndInitialised) {
  Stage::Load<TestStage>("Dungeon");
  EXPECT_EQ(Stage::Current(), nullptr);  // returns at once
  ASSERT_TRUE(WaitForCurrent("Dungeon"));
  EXPECT_EQ(StageLines(), (std::vector<std::string>{"场景 Dungeon 加载完毕.", "场景 Dungeon 初始化完毕."}));
  EXPECT_EQ(engine::scene_manager(rt).activeSceneName(), "Dungeon");
  EXPECT_TRUE(Stage::Current()->InitFinished());
  // The stage object is in the scene that survives scene changes, so loading another scene does
  // not take the current stage with it.
  EXPECT_EQ(Stage::Current()->gameObject().scene(), &rt.dontDestroyScene());
  EXPECT_EQ(TestStage::inits, 1);
}

TEST_F(StageLoad, TheCurrentStageIsUnloadedFirstAndKeptUntilTheNewOneIsReady) {
  Stage::Load<TestStage>("Dungeon");
  ASSERT_TRUE(WaitForCurrent("Dungeon"));
  // Held as a Ref so the test can still ask, after Current has moved on, whether the old object is
  // alive.
  engine::Ref<Stage> dungeon = Stage::Current();
  // Drops the lines of the first load, so the list compared below holds the second load only.
  log.clear();
  Stage::Load<TestStage>("Town");
  // The state looked for lasts only part of the load and is gone once Current changes, so the
  // predicate records it while stepping.
  bool sawTownLoadedWithDungeonCurrent = false;
  ASSERT_TRUE(kel::test::step_until(rt, [&] {
    const auto lines = StageLines();
    if (!lines.empty() && lines.back() == "场景 Town 加载完毕." && Stage::Current() == dungeon.get())
      sawTownLoadedWithDungeonCurrent = true;
    return Stage::Current() != dungeon.get();
  }));
  EXPECT_TRUE(sawTownLoadedWithDungeonCurrent);
  EXPECT_TRUE(dungeon->UnInitFinished());
  EXPECT_EQ(Stage::Current()->gameObject().name(), "Town");
  EXPECT_EQ(StageLines(),
            (std::vector<std::string>{"场景 Dungeon 卸载完毕.", "场景 Town 加载完毕.", "场景 Town 初始化完毕."}));
  // The earlier stage's object is left alone.
  ASSERT_TRUE(dungeon);
  EXPECT_FALSE(dungeon->gameObject().destroy_pending());
}

TEST_F(StageLoad, TheSameLoadTwiceWhileItRunsStartsNothingNew) {
  Stage::Load<TestStage>("Dungeon");
  Stage::Load<TestStage>("Dungeon");
  // The task key is the scene name followed by the stage type, "Dungeon" and "TestStage". The
  // second Load has the same key, so one entry remains.
  EXPECT_EQ(K4Engine::CoroutineTaskManager::taskDict.count("DungeonTestStage"), 1u);
  EXPECT_EQ(K4Engine::CoroutineTaskManager::taskDict.size(), 1u);
  ASSERT_TRUE(WaitForCurrent("Dungeon"));
  // Gives a second load, had one been started, time to show up in the counts below.
  for (int i = 0; i < 5; ++i) rt.step(1.0 / 30);
  EXPECT_EQ(TestStage::inits, 1);
  EXPECT_EQ(log.count("场景 Dungeon 初始化完毕."), 1);
  EXPECT_EQ(K4Engine::CoroutineTaskManager::taskDict.count("DungeonTestStage"), 0u);  // ended
}

TEST_F(StageLoad, ADungeonStageKeepsTheLoadWaiting) {
  Stage::Load<DungeonStage>("Dungeon");
  ASSERT_TRUE(kel::test::step_until(rt, [&] { return log.contains("场景 Dungeon 加载完毕."); }));
  // Thirty further steps are ten times what TestStage needs to initialise. Current stays null and
  // the load's task stays in the dictionary, although the scene is loaded and the component
  // exists.
  for (int i = 0; i < 30; ++i) rt.step(1.0 / 30);
  EXPECT_EQ(Stage::Current(), nullptr);
  EXPECT_FALSE(log.contains("初始化完毕"));
  EXPECT_EQ(K4Engine::CoroutineTaskManager::taskDict.count("DungeonDungeonStage"), 1u);
  EXPECT_EQ(rt.FindObjectsOfType<DungeonStage>().size(), 1u);
}

}  // namespace
