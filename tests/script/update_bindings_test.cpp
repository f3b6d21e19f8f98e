// The hot update as game scripts use it: file digests and contents, HTTP requests against a real
// server on 127.0.0.1 with Lua callbacks, and where the version table says a bundle lies, after a
// script routine has built the table.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "script/lua_env.h"
#include "support/content_server.h"
#include "support/frame_wait.h"
#include "support/script_test_support.h"
#include "support/temp_dir.h"
#include "update/assets_version_manager.h"

namespace {

using K4Engine::AssetsVersionManager;
using kel::test::LuaError;
using kel::test::RunLua;
using kel::test::step_until;
using kel::test::TempDir;

// Points the application's two content folders at separate temporary directories, so a resolved
// path shows which one was chosen. Values travel between C++ and Lua as globals, and asynchronous
// results are awaited by stepping frames.
class UpdateBindingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The version manager keeps its state outside the fixture. It is cleared before and after each
    // test so that a table built in one cannot affect the next.
    AssetsVersionManager::Reset();
    rt.application().streamingAssetsPath = package / "StreamingAssets";
    rt.application().persistentDataPath = data.str();
  }
  void TearDown() override { AssetsVersionManager::Reset(); }
  void set(const std::string& name, const std::string& value) { env.Global().Set(name, value); }
  // The flag that ends a wait. A script sets it to false before starting work and to true when the
  // work is done; a leftover true would end the next wait at once.
  bool told() { return env.Global().Get<bool>("told"); }

  TempDir package{"pkg"};
  TempDir data{"data"};
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  engine::LogCapture log;
  K4Engine::LuaEnv env;  // closed first
};

TEST_F(UpdateBindingsTest, FileDigestsAndContents) {
  // The sentence has 43 characters, and the zero and 0xff bytes make 45. The length is given
  // explicitly because a plain C string would stop at the zero, and the test needs binary data to
  // pass through files and Lua whole.
  const std::string bytes("The quick brown fox jumps over the lazy dog\0\xff", 45);
  set("path", data.write("fox.bin", bytes));
  set("missing", data / "missing.bin");
  set("bytes", bytes);
  // A missing file is treated in two ways: GetFileMD5 returns nil, while LoadBytes raises an error
  // that names the file. The true passed to find turns off Lua patterns, so the dot matches only a
  // dot.
  RunLua(env, R"lua(
    local F = host.K4Engine.FileUtility
    assert(F.StringToMD5("The quick brown fox jumps over the lazy dog") == "9e107d9d372bb6826bd81d3542a419d6")
    assert(F.StringToMD5("") == "d41d8cd98f00b204e9800998ecf8427e")
    local md5 = F.GetFileMD5(path)
    assert(#md5 == 32 and md5 == F.StringToMD5(bytes), md5)
    assert(F.GetFileMD5(missing) == nil)
    assert(F.LoadBytes(path) == bytes)
    local ok, err = pcall(F.LoadBytes, missing)
    assert(not ok and err:find("missing.bin", 1, true), err)
  )lua");
}

TEST_F(UpdateBindingsTest, GetAndPostTellTheirLuaCallbacks) {
  kel::test::ContentServer server;
  server.put("/notice.txt", "server says hi");
  set("url", server.url("/notice.txt"));
  // The request is not done when Get returns; its callback runs later, while frames are being
  // stepped.
  RunLua(env, R"lua(
    told = false
    handle = host.K4Engine.NetWorkHelper.Get(url, function(ok, text)
      told, told_ok, told_text = true, ok, text
    end)
    assert(not handle.IsDone)
  )lua");
  ASSERT_TRUE(step_until(rt, [&] { return told(); }));
  // The handle carries the same result as the callback, and a retry count of 0 shows that the
  // first attempt succeeded.
  RunLua(env, R"lua(
    assert(told_ok == true and told_text == "server says hi", told_text)
    assert(handle.IsDone and not handle.IsError and handle.Result == "server says hi" and handle.m_RetryTime == 0)
  )lua");

  set("url", server.url("/echo"));
  // told is reset because the Get above left it true. Form fields may be strings or numbers, so n
  // = 3 is sent as "n=3", but a nested table is refused with an error at the call.
  RunLua(env, R"lua(
    told = false
    host.K4Engine.NetWorkHelper.Post(url, {name = "kel", n = 3}, function(ok, text)
      told, told_ok, told_text = true, ok, text
    end)
    local ok, err = pcall(host.K4Engine.NetWorkHelper.Post, url, {name = {}})
    assert(not ok and err:find("table of strings"), err)
  )lua");
  ASSERT_TRUE(step_until(rt, [&] { return told(); }));
  // The echoed reply includes the content type and the body, which shows what was actually sent.
  // The fields are searched for separately because their order in a Lua table is not fixed.
  RunLua(env, R"lua(
    assert(told_ok == true, told_text)
    assert(told_text:find("application/x-www-form-urlencoded", 1, true), told_text)
    assert(told_text:find("name=kel", 1, true) and told_text:find("n=3", 1, true), told_text)
  )lua");
}

TEST_F(UpdateBindingsTest, AScriptRoutineBuildsTheTableThenBundlePathsFollowIt) {
  data.write("AssetsVersion.json",
             R"([{"relativePath":"entrance/assets","extension":"","size":"1","crc":"2","md5":"x","localtion":0}])");
  RunLua(env, R"lua(
    local M = host.K4Engine.AssetsVersionManager
    assert(not M.isLocalAssetsVersionFileBuildFinished and M.DownloadCount == 0 and M.UpdateProcess == 0)
    told = false
    host.K4Engine.CoroutineEx.Start(function()
      coroutine.yield(M.BuildLocalAssetsVersion())
      told = true
    end)
  )lua");
  ASSERT_TRUE(step_until(
      rt, [&] { return told(); }, 10));
  set("data", data.str());
  set("streaming", package / "StreamingAssets");
  RunLua(env, R"lua(
    local M = host.K4Engine.AssetsVersionManager
    assert(M.isLocalAssetsVersionFileBuildFinished)
    assert(M.GetAssetBundlePath("entrance/assets") == data .. "/entrance/assets", M.GetAssetBundlePath("entrance/assets"))
    assert(M.GetAssetBundlePath("ui/unknown") == streaming .. "/ui/unknown")
  )lua");
  EXPECT_EQ(log.count("不存在 ui/unknown 的资源包.", static_cast<int>(engine::LogLevel::Warning)), 1) << log.text();
}

}  // namespace
