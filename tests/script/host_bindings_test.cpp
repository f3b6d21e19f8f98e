// The host types as game scripts see them: configuration, log, time, input, application paths
// and built-in resources.
#include <gtest/gtest.h>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "script/lua_env.h"
#include "shell/config/game_config.h"
#include "support/script_test_support.h"
#include "support/temp_package.h"

namespace {

using kel::test::LuaError;
using kel::test::RunLua;

// Scripts read and change host services, and the C++ side checks what reached the runtime, the log
// or the disk. The fixture points the application at a temporary package holding a configuration
// and a text resource, and clears the process-wide GameConfig around each test. Tests of routines
// start them in one chunk, step the runtime and look at the results in another, relying on Lua
// globals that outlive a chunk. The last test leaves the fixture out because it needs an
// interpreter with no runtime behind it.
class HostBindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // GameConfig is static state, so a configuration read by an earlier test is dropped before
    // this package supplies its own.
    GameConfig::ResetForTests();
    rt.application().set_package(package.path());
    package.write("Resources/GameConfig.json",
                  R"({"m_Version": "1.0.5", "m_ChannelId": "100", "m_AssetLoadMode": "AssetBundle",
                      "m_BuildType": "Debug", "m_GameId": "kel"})");
    package.write("Resources/Notes/hello.txt", "hello from a resource");
  }
  void TearDown() override { GameConfig::ResetForTests(); }

  // Members are destroyed in reverse order: the interpreter first, then the runtime, then the
  // clock it was built on, and the package last.
  kel::test::TempPackage package;
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  K4Engine::LuaEnv env;  // closed before the configuration is forgotten
};

TEST_F(HostBindingsTest, TheGameConfiguration) {
  // The JSON holds enum names, but scripts see numbers: "AssetBundle" reads as 1. Generate makes a
  // separate configuration and leaves the one from Get alone. PhpReqVersion cannot be had from the
  // generated one, and reading it raises an error that pcall catches.
  RunLua(env, R"lua(
    local config = host.GameConfig.Get()
    assert(config == host.GameConfig.Get())
    assert(config.Version == "1.0.5" and config.GameId == "kel")
    assert(config.AssetLoadMode == host.E_AssetLoadMode.AssetBundle and config.AssetLoadMode == 1)
    assert(config.BuildType == host.E_BuildType.Debug and host.E_HotFixSource.Remote == 1)
    assert(config.PhpReqVersion == "1.0.105")
    local made = host.GameConfig.Generate(2, "php", "cdn", "2.3.0", 1, "p", "a", "g", "x", 0, 0)
    assert(made.Version == "2.3.0" and host.GameConfig.Get().Version == "1.0.5")
    local ok, err = pcall(function() return made.PhpReqVersion end)
    assert(not ok and err:find("GameConfig.PhpReqVersion"), err)
  )lua");
}

TEST_F(HostBindingsTest, TheHostLogFillsNumberedPlaceholders) {
  // Has to exist before the script logs, since it collects what is written while it is alive.
  engine::LogCapture log;
  RunLua(env, R"lua(
    host.K4Engine.Log.I("{0} has {1} items, ready: {2}", "bag", 3, true)
    host.K4Engine.Log.E("failed: {0}", nil)
    host.engine.Debug.LogWarning(host.engine.Vector2(1, 2))
  )lua");
  // The leading "] " ties the match to the start of the message, right after the log prefix. The
  // Lua boolean true is written as True.
  EXPECT_TRUE(log.contains("] bag has 3 items, ready: True", static_cast<int>(engine::LogLevel::Info))) << log.text();
  EXPECT_TRUE(log.contains("] failed: ", static_cast<int>(engine::LogLevel::Error))) << log.text();
  // A value can be logged without a format string: the vector (1, 2) is written with two decimals.
  EXPECT_TRUE(log.contains("(1.00, 2.00)", static_cast<int>(engine::LogLevel::Warning))) << log.text();
}

TEST_F(HostBindingsTest, TimeInputAndTheApplication) {
  // An empty first frame, so that the script sees frame 2 and a time of 2 x 0.25 = 0.5.
  rt.step(0.25);
  rt.input().queue_key(engine::KeyCode::F2, true);
  rt.input().queue_pointer_move({7, 3});
  // This step takes in the queued input. GetKeyDown holds for the frame of the press, so the
  // script has to run before any further step.
  rt.step(0.25);
  // timeScale is changed after both steps and so cannot disturb the times checked here. Quit does
  // not end the process; it leaves a request that the test reads below.
  RunLua(env, R"lua(
    local T, I, A, K = host.engine.Time, host.engine.Input, host.engine.Application, host.engine.KeyCode
    assert(T.frameCount == 2 and math.abs(T.time - 0.5) < 1e-9 and math.abs(T.deltaTime - 0.25) < 1e-9)
    T.timeScale = 0.5
    assert(T.timeScale == 0.5)
    assert(I.GetKeyDown(K.F2) and not I.GetKeyDown(K.Escape) and I.GetKey(K.F2))
    assert(I.mousePosition.x == 7 and I.mousePosition.y == 3)
    assert(A.dataPath:find("/") and A.isEditor == false and A.platform == "android")
    A.targetFrameRate = 30
    A.Quit()
  )lua");
  EXPECT_EQ(rt.application().targetFrameRate, 30);
  EXPECT_TRUE(rt.application().quitRequested);
}

TEST_F(HostBindingsTest, BuiltInResourcesAndStoredPreferences) {
  // Moves stored preferences into the temporary package before the script touches them, so the
  // saved file can be looked up there.
  rt.application().persistentDataPath = package.path() + "/data";
  // A missing number gives back the default passed in, and a missing resource gives nil instead of
  // an error. Resource paths leave out the Resources folder and the file extension.
  RunLua(env, R"lua(
    local P = host.engine.PlayerPrefs
    P.SetString("KelGame.LanguageType", "en_US")
    P.SetInt("volume", 7)
    assert(P.GetString("KelGame.LanguageType") == "en_US" and P.GetInt("volume") == 7)
    assert(P.GetInt("missing", 3) == 3 and not P.HasKey("missing"))
    assert(P.Save())
    local text = host.engine.Resources.Load("Notes/hello")
    assert(text.text == "hello from a resource" and text.path == "Notes/hello", text.path)
    assert(host.engine.Resources.Load("Notes/none") == nil)
  )lua");
  EXPECT_TRUE(package.exists("data/PlayerPrefs.json"));
}

TEST_F(HostBindingsTest, AScriptRoutineRunsThroughCoroutineExWithAHandle) {
  // Start takes a plain function or a ready-made coroutine. Yielding a number waits that many
  // seconds, and a bare yield waits for a later frame. OnComplete returns the handle, so it can be
  // chained onto Start.
  RunLua(env, R"lua(
    steps = {}
    handler = host.K4Engine.CoroutineEx.Start(function()
      table.insert(steps, "first")
      coroutine.yield(0.5)
      table.insert(steps, "later")
    end):OnComplete(function(stopped) finished = stopped end)
    assert(#steps == 1, "the first step runs before Start returns")
    endless = host.K4Engine.CoroutineEx.Start(coroutine.create(function() while true do coroutine.yield() end end))
    endless:OnComplete(function(stopped) endless_stopped = stopped end)
  )lua");
  // Twenty steps of 1/30 s make about 0.67 s, enough to pass the 0.5 s wait.
  for (int i = 0; i < 20; ++i) rt.step(1.0 / 30);
  // finished is false because the routine reached its own end; the callback gets true when Stop
  // ended it, as the endless one shows next.
  RunLua(env, R"lua(
    assert(steps[2] == "later" and finished == false and handler.Running == false)
    assert(endless.Running)
    endless:Stop()
  )lua");
  rt.step(1.0 / 30);
  RunLua(env, "assert(endless_stopped == true)");
}

TEST_F(HostBindingsTest, NamedTasksTakeScriptRoutinesAndCallbacks) {
  // A task can be found in taskDict under its name while it runs, and the entry is gone once it
  // has finished.
  RunLua(env, R"lua(
    local M = host.K4Engine.CoroutineTaskManager.Instance
    local task = M:NewTask("wait", function() coroutine.yield() coroutine.yield() end, function(ok) done = ok end)
    assert(task.Name == "wait" and task.Running)
    assert(host.K4Engine.CoroutineTaskManager.taskDict.wait == task)
  )lua");
  // The routine yields twice, so three steps are enough for it to end and report.
  for (int i = 0; i < 3; ++i) rt.step(1.0 / 30);
  RunLua(env, "assert(done == true and host.K4Engine.CoroutineTaskManager.taskDict.wait == nil)");
}

TEST_F(HostBindingsTest, StringHelpers) {
  // Contact skips nil. ToIntArray gives a host array counted from 0 with a Length, not a Lua
  // table. Replacing an empty search string is refused with an error.
  RunLua(env, R"lua(
    local S = host.StringHelper
    assert(S.Contact("a", nil, 3, true) == "a3True")
    assert(S.Format("{1}-{0}", "x", 2) == "2-x")
    assert(S.FormatArray("{0}{1}", {"p", "q"}) == "pq")
    assert(S.Replace("a.b.c", ".", "/") == "a/b/c")
    assert(S.ToMD5x2("abc") == "900150983cd24fb0d6963f7d28e17f72")
    local codes = S.ToIntArray("AB")
    assert(codes.Length == 2 and codes[0] == 65 and codes[1] == 66)
    local ok, err = pcall(S.Replace, "x", "", "y")
    assert(not ok and err:find("StringHelper.Replace"), err)
  )lua");
}

TEST(HostBindingsWithoutEngine, EngineTypesSaySoWhenNoEngineRuns) {
  // The test means nothing if a runtime from elsewhere in the process is still alive, so this is
  // checked first.
  ASSERT_EQ(engine::Runtime::current(), nullptr);
  K4Engine::LuaEnv env;
  // The interpreter can be created without a runtime; the error comes when an engine member is
  // read, and names that member.
  const std::string error = LuaError(env, "return host.engine.Time.frameCount");
  EXPECT_NE(error.find("engine.Time.frameCount: no engine instance is running"), std::string::npos) << error;
}

}  // namespace
