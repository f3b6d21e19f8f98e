// The main component on a real package and real Lua: its creation order, frame steps, focus,
// quit order, script failures and a replaced interpreter.
#include "shell/app_main.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "script/lua_manager.h"
#include "shell/config/game_config.h"
#include "shell/config/path_config.h"
#include "support/script_test_support.h"
#include "support/temp_package.h"
#include "tasks/qn_mono_task_mono.h"

namespace {

using K4Engine::LuaManager;
using Events = std::vector<std::string>;
namespace bridge = kel::bridge;

// SetUp writes this into the package as LuaScripts/global/reload.lua for each test of the fixture.
// It only forwards to require, so modules load without any reload logic of their own.
constexpr const char* kReload = "function require_ex(name) return require(name) end";

// A main table that notes every call into the host's list.
constexpr const char* kAppMain = R"lua(
AppMain = {}
function AppMain:Entrance() host.test.Note("Entrance") end
function AppMain:Update() host.test.Note("Update") end
function AppMain:OnFocus() host.test.Note("OnFocus") end
function AppMain:OnLostFocus() host.test.Note("OnLostFocus") end
function AppMain:OnApplicationQuit() host.test.Note("OnApplicationQuit") end
)lua";

// The host steps and the Lua function host.test.Note append to the same events list. One
// comparison therefore checks the order across C++ and script calls, for instance that
// loadersCollect comes before the script's Update.
class AppMainTest : public ::testing::Test {
 protected:
  // No interpreter is created here. Tests call Boot themselves, because one of them needs the
  // component to be created while no interpreter exists.
  void SetUp() override {
    GameConfig::ResetForTests();
    PathConfig::ResetForTests();
    AppMain::ResetForTests();
    QNPackage::QNMonoTaskMono::resetMonoStarted();
    rt.application().set_package(package.path());
    package.write("Resources/GameConfig.json", R"({"m_AssetLoadMode": "LocalResources"})");
    package.write("LuaScripts/global/reload.lua", kReload);
    // steps() returns a reference to state shared by the whole process, so the copy must be taken
    // before the first assignment below. TearDown writes it back.
    saved_steps = AppMain::steps();
    // Builds a step that records its own name. The closure keeps only the pointer, which is enough
    // because the names passed in are string literals and live as long as the program.
    auto note = [this](const char* what) { return [this, what] { events.push_back(what); }; };
    AppMain::Steps& s = AppMain::steps();
    s.soundInit = note("soundInit");
    // The coordinates are cut to whole numbers to keep the expected text simple: a press at (12,
    // 5) is recorded as "clickEffect 12,5".
    s.clickEffect = [this](engine::Vector2 p) {
      events.push_back("clickEffect " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    };
    s.panelsBackKey = note("panelsBackKey");
    s.panelsUpdate = note("panelsUpdate");
    s.loadersCollect = note("loadersCollect");
    s.panelsUnInit = note("panelsUnInit");
    s.logoutLoginServer = note("logoutLoginServer");
    s.logoutGameServer = note("logoutGameServer");
    s.languageUnInit = note("languageUnInit");
  }
  void TearDown() override {
    // A test may end with no interpreter, as when its script has disposed it, hence the check.
    // Closing it here also drops the Lua bindings that capture this fixture while the fixture is
    // still whole.
    if (LuaManager::Env()) LuaManager::Instance()->UnInit();
    // The recording steps must be gone before the members are destroyed. events is declared after
    // rt and dies first, so a step such as panelsUnInit, run while the runtime destroys its
    // objects, would otherwise write to a dead list.
    AppMain::steps() = saved_steps;
    AppMain::ResetForTests();
    GameConfig::ResetForTests();
    PathConfig::ResetForTests();
  }
  // A new interpreter with the test's note function.
  void Boot() {
    LuaManager::Instance()->Init();
    // The binding belongs to the interpreter that Init has just made. A test that boots twice
    // therefore has to bind again, or host.test would be absent from the second interpreter.
    LuaManager::Env()->Bind([this](bridge::Binder& b) {
      b.Static("test")
          .function("Note", [this](std::string s) { events.push_back(std::move(s)); })
          .function("Snapshot", [this] {
            // Reads the host state at the moment the script asks. Called from the top level of the
            // module, it shows what creation had finished before loading the module, which a check
            // after creation could not tell.
            AppMain* app = AppMain::Instance();
            const bool survives = app && app->gameObject().scene() == &rt.dontDestroyScene();
            const bool driver = app && app->GetComponent<QNPackage::QNMonoTaskMono>() != nullptr;
            return "enter=" + std::to_string(AppMain::IsEnterGame()) +
                   " fps=" + std::to_string(rt.application().targetFrameRate) +
                   " instance=" + std::to_string(app != nullptr) + " survives=" + std::to_string(survives) +
                   " driver=" + std::to_string(driver);
          });
    });
  }
  // The creation steps, up to the script's Entrance(), run inside AddComponent, so their events
  // are there before any frame. Pass an object to create the component next to ones it already
  // has.
  AppMain& CreateAppMain(engine::GameObject* on = nullptr) {
    if (!on) on = &rt.CreateGameObject("Main");
    return on->AddComponent<AppMain>();
  }
  void frame() { rt.step(1.0 / 30); }

  kel::test::TempPackage package;
  engine::ManualClock clock;
  // The runtime is constructed with a reference to clock, so clock has to stay declared above it:
  // it is then built earlier and destroyed later.
  engine::Runtime rt{clock};
  AppMain::Steps saved_steps;
  Events events;
};

TEST_F(AppMainTest, CreationRunsItsStepsInOrderThenEntrance) {
  package.write("LuaScripts/entrance/AppMain.lua", std::string("host.test.Note(host.test.Snapshot())\n") + kAppMain);
  Boot();
  EXPECT_FALSE(AppMain::IsEnterGame());
  // The script must see the same state as C++ before creation: not entered, and an instance that
  // reads as nil.
  kel::test::RunLua(*LuaManager::Env(), "assert(host.AppMain.IsEnterGame == false and host.AppMain.Instance == nil)");
  AppMain& app = CreateAppMain();
  // When the module runs, steps 1 to 5 are done: entered, 30 fps, the instance, kept across
  // scene loads, the task driver; then Entrance().
  EXPECT_EQ(events, (Events{"enter=1 fps=30 instance=1 survives=1 driver=1", "Entrance"}));
  EXPECT_EQ(AppMain::Instance(), &app);
  ASSERT_NE(app.HeldAppMainTable(), nullptr);
  // The second block assigns inside pcall because the assignment has to raise an error. If it went
  // through silently, the assert would fail with "read only".
  kel::test::RunLua(*LuaManager::Env(), R"lua(
    assert(host.AppMain.IsEnterGame == true and host.AppMain.Instance ~= nil)
    assert(not pcall(function() host.AppMain.IsEnterGame = false end), "read only")
  )lua");
  frame();
  EXPECT_EQ(events.back(), "Update");
}

// With a driver already on the object, creation must use it and not add another.
TEST_F(AppMainTest, AnExistingTaskDriverIsKept) {
  package.write("LuaScripts/entrance/AppMain.lua", kAppMain);
  Boot();
  auto& go = rt.CreateGameObject("Main");
  auto& driver = go.AddComponent<QNPackage::QNMonoTaskMono>();
  CreateAppMain(&go);
  int drivers = 0;
  // GetComponent returns a single match and would hide a duplicate, so the loop walks all
  // components and counts those that are drivers.
  for (const auto& c : go.components()) drivers += dynamic_cast<QNPackage::QNMonoTaskMono*>(c.get()) ? 1 : 0;
  EXPECT_EQ(drivers, 1);
  EXPECT_EQ(go.GetComponent<QNPackage::QNMonoTaskMono>(), &driver);
}

TEST_F(AppMainTest, EveryFrameRunsTheHostStepsThenTheScriptsUpdate) {
  package.write("LuaScripts/entrance/AppMain.lua", kAppMain);
  Boot();
  CreateAppMain();
  events.clear();
  // Input is queued ahead of the step that consumes it. The move comes before the press, so the
  // click is reported at the new position, and F2 is what triggers panelsBackKey.
  rt.input().queue_pointer_move({12, 5});
  rt.input().queue_button(0, true);
  rt.input().queue_key(engine::KeyCode::F2, true);
  frame();
  // Start runs before the first frame work.
  EXPECT_EQ(events,
            (Events{"soundInit", "clickEffect 12,5", "panelsBackKey", "panelsUpdate", "loadersCollect", "Update"}));
  // No release was queued for the button or F2, so the next frame also shows that their steps
  // answer to the press and do not repeat afterwards. soundInit is gone too, as it belongs to
  // Start.
  events.clear();
  frame();  // no press, no F2
  EXPECT_EQ(events, (Events{"panelsUpdate", "loadersCollect", "Update"}));
}

TEST_F(AppMainTest, QuitRunsItsStepsInOrderAndEmptiesTheHeldTable) {
  package.write("LuaScripts/entrance/AppMain.lua", kAppMain);
  Boot();
  AppMain& app = CreateAppMain();
  frame();
  events.clear();
  // Quit only asks for the end. The expected list has the frame's ordinary work first, then the
  // quit steps, with the script's OnApplicationQuit after both logouts and before languageUnInit.
  rt.Quit();
  frame();
  EXPECT_EQ(events, (Events{"panelsUpdate", "loadersCollect", "Update", "panelsUnInit", "logoutLoginServer",
                            "logoutGameServer", "OnApplicationQuit", "languageUnInit"}));
  EXPECT_EQ(app.HeldAppMainTable(), nullptr);
  events.clear();
  rt.SetFocus(false);  // after the quit the table stays empty
  EXPECT_TRUE(events.empty());
  rt.DestroyImmediate(&app.gameObject());  // disabling tears the panels down once more
  EXPECT_EQ(events, Events{"panelsUnInit"});
}

TEST_F(AppMainTest, FocusBeforeAnyInterpreterExistsCallsNothing) {
  engine::LogCapture log;
  package.write("LuaScripts/entrance/AppMain.lua", kAppMain);
  CreateAppMain();  // no interpreter: the module cannot load
  EXPECT_TRUE(log.contains("AppMain: loading the module entrance/AppMain failed")) << log.text();
  log.clear();
  // Without an interpreter, both focus changes must pass silently: no event and no log line, not
  // even an error about the absent table.
  rt.SetFocus(false);
  rt.SetFocus(true);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(log.count(""), 0) << log.text();
  // Once an interpreter with the table exists, focus changes reach it.
  Boot();
  // Only the module is loaded here; the component created earlier stays. It finds the new global
  // table by itself when the focus changes, and Entrance() is not made up for.
  LuaManager::Instance()->require_ex("entrance/AppMain");
  rt.SetFocus(false);
  rt.SetFocus(true);
  EXPECT_EQ(events, (Events{"OnLostFocus", "OnFocus"}));
}

TEST_F(AppMainTest, WithoutTheTableCreationStopsAndLaterFramesPickItUp) {
  engine::LogCapture log;
  package.write("LuaScripts/entrance/AppMain.lua", "-- defines nothing yet");
  Boot();
  CreateAppMain();
  // The module ran without a Lua error here, so this is a separate message from the one for a
  // failed load, and it is logged at error level.
  EXPECT_TRUE(log.contains("left no global table AppMain", static_cast<int>(engine::LogLevel::Error))) << log.text();
  EXPECT_TRUE(events.empty());
  // The component stays alive after the stopped creation: the host steps run as usual and only the
  // script's Update is left out.
  frame();
  EXPECT_EQ(events, (Events{"soundInit", "panelsUpdate", "loadersCollect"}));
  // Defines the global table directly in the running interpreter, without going through the
  // module. The next frame must look the table up again to find it.
  LuaManager::Env()->DoString(kAppMain, "late");
  events.clear();
  frame();
  EXPECT_EQ(events, (Events{"panelsUpdate", "loadersCollect", "Update"}));  // Entrance() is not called late
}

TEST_F(AppMainTest, AFailingUpdateIsLoggedWithItsTracebackAndTheNextFrameRunsIt) {
  engine::LogCapture log;
  package.write("LuaScripts/entrance/AppMain.lua", R"lua(
AppMain = { frames = 0 }
function AppMain:Entrance() end
function AppMain:Update()
  self.frames = self.frames + 1
  host.test.Note("Update " .. self.frames)
  if self.frames == 1 then error("first frame fails") end
end
)lua");
  Boot();
  CreateAppMain();
  frame();
  frame();
  // "Update 1" is noted before the error is raised, and the count reaches 2 because self.frames
  // was already raised in the same table. The failure neither undoes the call's effects nor drops
  // the table.
  EXPECT_EQ(events, (Events{"soundInit", "panelsUpdate", "loadersCollect", "Update 1", "panelsUpdate", "loadersCollect",
                            "Update 2"}));
  EXPECT_TRUE(log.contains("AppMain: AppMain.Update() failed: LuaScripts/entrance/AppMain.lua:7: first frame fails",
                           static_cast<int>(engine::LogLevel::Error)))
      << log.text();
  EXPECT_TRUE(log.contains("stack traceback:")) << log.text();
  EXPECT_TRUE(log.contains("LuaScripts/entrance/AppMain.lua:7: in function <LuaScripts/entrance/AppMain.lua:4>"))
      << log.text();
}

TEST_F(AppMainTest, AMissingFunctionFailsThatCallOnly) {
  engine::LogCapture log;
  package.write("LuaScripts/entrance/AppMain.lua", R"lua(
AppMain = {}
function AppMain:Entrance() host.test.Note("Entrance") end
function AppMain:Update() host.test.Note("Update") end
)lua");
  Boot();
  CreateAppMain();
  // The table exists but has no OnLostFocus. The call is logged as failed, and the frame that
  // follows must still reach Update.
  rt.SetFocus(false);
  EXPECT_TRUE(log.contains("AppMain: AppMain.OnLostFocus() failed: no such function OnLostFocus")) << log.text();
  frame();
  EXPECT_EQ(events.back(), "Update");
}

TEST_F(AppMainTest, ATableOfAReplacedInterpreterIsDroppedAndFetchedAgain) {
  package.write("LuaScripts/entrance/AppMain.lua", kAppMain);
  Boot();
  AppMain& app = CreateAppMain();
  // Kept for two checks: that the table reports itself dead once its interpreter is replaced, and
  // that the component ends up holding another one.
  auto old_table = app.HeldAppMainTable();
  Boot();  // a re-entry boots a new interpreter; the old table is never called again
  LuaManager::Instance()->require_ex("entrance/AppMain");
  EXPECT_FALSE(old_table->IsAlive());
  events.clear();
  frame();
  // soundInit appears because this is the component's first frame, although the interpreter is
  // already the second. Entrance is missing: fetching the table again does not repeat the
  // creation.
  EXPECT_EQ(events, (Events{"soundInit", "panelsUpdate", "loadersCollect", "Update"}));
  EXPECT_NE(app.HeldAppMainTable(), old_table);
}

TEST_F(AppMainTest, AnUpdateThatDisposesItsInterpreterEndsTheScriptCalls) {
  package.write("LuaScripts/entrance/AppMain.lua", R"lua(
AppMain = {}
function AppMain:Entrance() end
function AppMain:Update()
  host.test.Note("Update")
  host.K4Engine.LuaManager.Instance:UnInit()
  host.test.Note("still running")  -- the interpreter closes once Update returns
end
)lua");
  Boot();
  AppMain& app = CreateAppMain();
  // In the first frame the script disposes the interpreter it is running in, yet its remaining
  // lines still execute. The second frame has no interpreter left and runs just the host steps.
  frame();
  frame();
  EXPECT_EQ(events, (Events{"soundInit", "panelsUpdate", "loadersCollect", "Update", "still running", "panelsUpdate",
                            "loadersCollect"}));
  EXPECT_EQ(LuaManager::Env(), nullptr);
  EXPECT_EQ(app.HeldAppMainTable(), nullptr);
}

}  // namespace
