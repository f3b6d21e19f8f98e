// The script host on a real package: the scripts' require_ex, module loading in both layouts,
// the searcher order, environments, BlockCopy, interpreter replacement and disposal.
#include "script/lua_manager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "script/bridge/lua_allocator.h"
#include "shell/config/game_config.h"
#include "shell/config/path_config.h"
#include "support/script_test_support.h"
#include "support/temp_package.h"

namespace {

using K4Engine::LuaManager;
using kel::test::LuaError;
using kel::test::RunLua;
namespace bridge = kel::bridge;

// A process-wide LuaManager is run against a temporary package, and the tests observe it through
// Lua globals, error texts and a record of the assets it asks for. The fixture writes the
// configuration, then this reload script, and then calls Init. The host's require_ex runs
// global/reload when it has no function yet, and passes names on to the Lua require_ex defined
// here. The two globals count the runs and list the names passed. Because the manager's settings
// are static, teardown puts each of them back.
constexpr const char* kReload = R"lua(
reload_runs = (reload_runs or 0) + 1
function require_ex(name)
  required = (required or "") .. name .. ";"
  return require(name)
end
)lua";

class LuaManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both configurations are static and may still hold what an earlier test read from its own
    // package.
    GameConfig::ResetForTests();
    PathConfig::ResetForTests();
    rt.application().set_package(package.path());
    // The mode and the reload script are in place before Init, so nothing is read from a package
    // that is only half written.
    UseMode("LocalResources");
    package.write("LuaScripts/global/reload.lua", kReload);
    manager().Init();
  }
  void TearDown() override {
    // Some tests dispose of the interpreter themselves, so it is closed here only if one is left.
    if (LuaManager::Env()) manager().UnInit();
    // The reader and the allocator can refer to locals of a test body that are gone by now, so the
    // manager must not keep them for the next test.
    LuaManager::SetAssetTextReader({});
    LuaManager::SetAllocatorForTests(nullptr);
    LuaManager::set_luaABLoader({});
    GameConfig::ResetForTests();
    PathConfig::ResetForTests();
  }
  // Rewrites the configuration and drops the cached copy, so the next read sees the new mode. It
  // may also be called after Init, as the bundle test does, because the mode takes effect on later
  // module loads.
  void UseMode(const std::string& mode) {
    package.write("Resources/GameConfig.json", R"({"m_AssetLoadMode": ")" + mode + R"("})");
    GameConfig::ResetForTests();
  }
  static LuaManager& manager() { return *LuaManager::Instance(); }
  // Valid only while an interpreter exists. After UnInit, ask LuaManager::Env() instead, which is
  // null then.
  static const K4Engine::LuaEnv& env() { return *LuaManager::Env(); }
  // Reads a Lua global as a C++ value. Ask for a std::optional when the global may be absent.
  template <class T>
  static T global(const char* name) {
    return LuaManager::Global().Get<T>(name);
  }

  kel::test::TempPackage package;
  engine::ManualClock clock;
  engine::Runtime rt{clock};
};

TEST_F(LuaManagerTest, TheFirstRequireExRunsGlobalReloadOnceAndLaterCallsReuseItsFunction) {
  package.write("LuaScripts/a/b/c.lua", "abc_loaded = true");
  package.write("LuaScripts/panels/LoginPanel.lua", "login_loaded = true");
  manager().require_ex("a.b.c");
  manager().require_ex("panels/LoginPanel");
  EXPECT_EQ(global<int>("reload_runs"), 1);
  // The names arrive exactly as the caller wrote them, with dots or slashes; turning them into
  // paths happens later, when the module is loaded.
  EXPECT_EQ(global<std::string>("required"), "a.b.c;panels/LoginPanel;");
  EXPECT_TRUE(global<bool>("abc_loaded"));
  EXPECT_TRUE(global<bool>("login_loaded"));
}

TEST_F(LuaManagerTest, AReloadWithoutRequireExFailsAndIsRunAgainNextTime) {
  package.write("LuaScripts/global/reload.lua", "reload_runs = (reload_runs or 0) + 1");
  // A failed start must not be remembered as done, so the second attempt runs the reload script
  // again and the count follows the attempt number. a.b.c is never written: the error comes before
  // it would be looked up.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    try {
      manager().require_ex("a.b.c");
      ADD_FAILURE() << "require_ex must fail without the scripts' require_ex";
    } catch (const bridge::ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find("defines no global function require_ex"), std::string::npos) << e.what();
    }
    EXPECT_EQ(global<int>("reload_runs"), attempt);
  }
}

TEST_F(LuaManagerTest, AMissingModuleFailsInTheCaller) {
  try {
    manager().require_ex("nowhere");
    ADD_FAILURE();
  } catch (const bridge::ScriptError& e) {
    const std::string what = e.what();
    // The message holds Lua's own line and the line added by the host's loader, which tells that
    // the host was asked.
    EXPECT_NE(what.find("module 'nowhere' not found"), std::string::npos) << what;
    EXPECT_NE(what.find("no host module 'nowhere'"), std::string::npos) << what;
  }
  // DoString takes a module name, not source text, and a name that cannot be found throws here as
  // well.
  EXPECT_THROW(manager().DoString("nowhere", "chunk", nullptr), bridge::ScriptError);
}

TEST_F(LuaManagerTest, DoStringRunsAModuleInTheGivenEnvironment) {
  package.write("LuaScripts/panels/EnvPanel.lua", "value = 5\nlabel = greeting .. '!'\n");
  RunLua(env(), "greeting = 'hi'");
  // Nothing in Lua refers to this table; the host handle alone keeps it alive through the full
  // collection below.
  bridge::LuaTable scope = manager().NewTable();
  RunLua(env(), "");  // the table must survive collections as a host handle
  env().FullGc();
  // Gives the table a metatable whose __index is the global table. The chunk can then read
  // greeting from the globals while its own assignments stay in scope. lua_setmetatable pops the
  // metatable and the last pop removes the table, so the stack ends as it began.
  bridge::Protected(env().life(), [&](lua_State* L) {
    scope.push(L);
    lua_createtable(L, 0, 1);
    lua_pushglobaltable(L);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    lua_pop(L, 1);
  });
  manager().DoString("panels.EnvPanel", "panel chunk", &scope);
  EXPECT_EQ(scope.Get<int>("value"), 5);
  EXPECT_EQ(scope.Get<std::string>("label"), "hi!");
  // The assignment to value stayed in the given environment, so no global of that name exists.
  EXPECT_EQ(global<std::optional<int>>("value"), std::nullopt);

  package.write("LuaScripts/panels/Broken.lua", "local a = 1\nerror('broken here')\n");
  try {
    manager().DoString("panels.Broken", "broken chunk", nullptr);
    ADD_FAILURE();
  } catch (const bridge::ScriptError& e) {
    // The error carries the chunk name given to DoString and the line in the module, here the
    // second.
    EXPECT_NE(std::string(e.what()).find("broken chunk:2: broken here"), std::string::npos) << e.what();
  }
}

TEST_F(LuaManagerTest, RequiredModulesAreNamedByTheirResolvedName) {
  package.write("LuaScripts/a/b/c.lua", "local x = 1\nreturn { fail = function() error('inside') end }\n");
  const std::string error = LuaError(env(), "require('a.b.c').fail()");
  // The chunk is named "a/b/c"; the message names the file it came from.
  RunLua(env(), "assert(debug.getinfo(require('a.b.c').fail, 'S').source == '@a/b/c')");
  EXPECT_NE(error.find("LuaScripts/a/b/c.lua:2: inside"), std::string::npos) << error;
}

TEST_F(LuaManagerTest, SearchersArePreloadThenTheHostLoaderAndNeverOtherFiles) {
  package.write("LuaScripts/shared/m.lua", "return 'host'");
  package.write("path/shared/m.lua", "return 'path'");
  package.write("path/only/here.lua", "return 'path only'");
  // Points Lua's standard search path at a second tree that does hold both modules. If the
  // standard file searcher were in use, only.here would be found there.
  RunLua(env(), "package.path = '" + package.path() + "/path/?.lua'");
  RunLua(env(), R"lua(
    assert(require('shared.m') == 'host')
    local ok, err = pcall(require, 'only.here')
    assert(not ok and err:find("module 'only.here' not found"), 'files outside the game are never loaded: ' .. tostring(err))
    package.preload['pre.m'] = function() return 'preload' end
    assert(require('pre.m') == 'preload')
  )lua");
}

TEST_F(LuaManagerTest, ANameContainingLuaDebuggeeIsNeverLookedUpByTheHostLoader) {
  package.write("LuaScripts/tools/LuaDebuggee.lua", "return 'host copy'");
  package.write("path/tools/LuaDebuggee.lua", "return 'debugger'");
  RunLua(env(), "package.path = '" + package.path() + "/path/?.lua'");
  // Both copies exist on disk, so the failure comes from the name and not from a missing file.
  RunLua(env(), "assert(not pcall(require, 'tools.LuaDebuggee'), 'neither the host copy nor the path one')");
  RunLua(env(), R"lua(
    package.preload['tools.LuaDebuggee'] = function() return 'debugger' end
    assert(require('tools.LuaDebuggee') == 'debugger', 'a debugger comes only as a preload')
  )lua");
  // The lookup used by require refuses the name, while LoadFile called directly still returns the
  // host's copy.
  std::string name = "tools.LuaDebuggee";
  EXPECT_EQ(LuaManager::GetBytes(name), std::nullopt);
  // Set again so that this call does not depend on what the previous one left in the string.
  name = "tools.LuaDebuggee";
  EXPECT_EQ(LuaManager::LoadFile(name), "return 'host copy'");
}

TEST_F(LuaManagerTest, TheBundleLayoutReadsModuleTextsFromTheAssetLoader) {
  // The interpreter made by Init stays; nothing has been loaded yet, so every module of this test
  // comes from the asset reader.
  UseMode("AssetBundle");
  std::vector<std::string> asked;
  // The keys show the packaged names: panels.LoginPanel becomes panels_LoginPanel.lua.txt under
  // luascript/b_lua, with the dot turned into an underscore, while the k4_entrance module lives
  // under entrance/assets.
  const std::map<std::string, std::string> assets = {
      {"luascript/b_lua/global_reload.lua.txt", kReload},
      {"luascript/b_lua/panels_LoginPanel.lua.txt", "return 'login'"},
      {"entrance/assets/k4_entrance_login.lua.txt", "return 'entrance'"},
      {"luascript/b_lua/panels_Broken.lua.txt", "local a\nerror('in a bundle')"},
  };
  // Records each path in order before answering. An empty optional means that the asset does not
  // exist.
  LuaManager::SetAssetTextReader([&](const std::string& path) -> std::optional<std::string> {
    asked.push_back(path);
    auto it = assets.find(path);
    return it == assets.end() ? std::nullopt : std::optional<std::string>(it->second);
  });
  manager().require_ex("panels.LoginPanel");
  RunLua(env(), R"lua(
    assert(require('panels.LoginPanel') == 'login')
    assert(require('k4_entrance_login') == 'entrance')
  )lua");
  // LoginPanel is required twice but read once, as package.loaded serves the second call. The
  // entrance module is asked for at its own place directly, with no try under b_lua first.
  EXPECT_EQ(asked, (std::vector<std::string>{"luascript/b_lua/global_reload.lua.txt",
                                             "luascript/b_lua/panels_LoginPanel.lua.txt",
                                             "entrance/assets/k4_entrance_login.lua.txt"}));
  const std::string error = LuaError(env(), "require('panels.Broken')");
  // Named by the file it is made from, though the chunk keeps its packaged name.
  EXPECT_NE(error.find("LuaScripts/panels/Broken.lua:2: in a bundle"), std::string::npos) << error;
  RunLua(env(), "assert(package.loaded['panels.LoginPanel'] ~= nil)");

  LuaManager::SetAssetTextReader({});  // no loader plugged in: nothing is found
  EXPECT_NE(LuaError(env(), "require('panels.Other')").find("no host module 'panels.Other'"), std::string::npos);
}

TEST_F(LuaManagerTest, ErrorsNameTheSourceFileOfEachChunk) {
  package.write("LuaScripts/panels/Syntax.lua", "function Init()\n  x = = 1\nend\n");
  package.write("LuaScripts/util/deep.lua", "local M = {}\nfunction M.fail() error('deep down') end\nreturn M\n");
  package.write("LuaScripts/panels/Calls.lua",
                "local deep = require('util.deep')\nfunction Go()\n  deep.fail()\nend\n");
  try {
    manager().DoString("panels/Syntax", "Syntax", nullptr);
    ADD_FAILURE() << "a syntax error must fail";
  } catch (const bridge::ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("LuaScripts/panels/Syntax.lua:2: unexpected symbol near '='"),
              std::string::npos)
        << e.what();
  }
  // Without an environment the chunk defines Go as a real global, which is what lets the next line
  // call it. The failure then comes from two files deep.
  manager().DoString("panels/Calls", "Calls", nullptr);
  const std::string error = LuaError(env(), "Go()");
  // The message and every traceback line name files, the chunk that ran them keeps its name.
  EXPECT_NE(error.find("LuaScripts/util/deep.lua:2: deep down"), std::string::npos) << error;
  EXPECT_NE(error.find("LuaScripts/panels/Calls.lua:3: in function"), std::string::npos) << error;
  EXPECT_EQ(error.find("Calls:3:"), std::string::npos) << error;
  // Only the reported text is changed to file names; the function's own debug source is still the
  // name given to DoString.
  RunLua(env(), "assert(debug.getinfo(Go, 'S').source == '@Calls')");
}

TEST_F(LuaManagerTest, BlockCopyCountsBytesNotElements) {
  std::vector<int32_t> src{1, 2, 3, 4};
  std::vector<int32_t> dst{0, 0, 0, 0};
  // Offsets and count are bytes, and an int32_t takes four. Bytes 4 to 11 of src are the elements
  // 2 and 3, and they land at byte 8 of dst, its third element.
  LuaManager::BlockCopy(src, 4, dst, 8, 8);
  EXPECT_EQ(dst, (std::vector<int32_t>{0, 0, 2, 3}));
  // 12 + 8 = 20 bytes is past the 16 that src holds. A negative offset is refused in the same way.
  EXPECT_THROW(LuaManager::BlockCopy(src, 12, dst, 0, 8), std::out_of_range);
  EXPECT_THROW(LuaManager::BlockCopy(src, 0, dst, -4, 4), std::out_of_range);
  // Scripts may pass host arrays, counted from 0, or a plain Lua table as the source. Before the
  // overlapping copy dst is 5, 7, 8 and afterwards 5, 5, 7; a simple forward copy would have
  // repeated the 5. The last call asks for bytes 8 to 15 of a 12-byte array.
  RunLua(env(), R"lua(
    local M = host.K4Engine.LuaManager
    local src = host.System.Int32Array({7, 8, 9})
    local dst = host.System.Int32Array(3)
    M.BlockCopy(src, 0, dst, 4, 8)
    assert(dst[0] == 0 and dst[1] == 7 and dst[2] == 8)
    M.BlockCopy({5, 6}, 0, dst, 0, 4)
    assert(dst[0] == 5)
    M.BlockCopy(dst, 0, dst, 4, 8)  -- overlapping, as memmove
    assert(dst[1] == 5 and dst[2] == 7)
    local ok, err = pcall(M.BlockCopy, src, 0, dst, 8, 8)
    assert(not ok and err:find("runs past the end"), err)
  )lua");
}

TEST_F(LuaManagerTest, ScriptsReachTheManagerAndLoadFileGivesTheResolvedName) {
  package.write("LuaScripts/a/b/c.lua", "return 1");
  // In Lua, LoadFile returns two values, the text and the resolved name with slashes, and just nil
  // when there is no such module.
  RunLua(env(), R"lua(
    local M = host.K4Engine.LuaManager
    local text, resolved = M.Instance:LoadFile("a.b.c")
    assert(text == "return 1" and resolved == "a/b/c", resolved)
    assert(M.Instance:LoadFile("nothing.here") == nil)
    M.Instance:WatchProtocal(true, 1, 2, {})
    assert(M.Global == _G)
    assert(M.Env.Global == _G)
    local t = M.Instance:NewTable()
    assert(type(t) == "table")
  )lua");
}

TEST_F(LuaManagerTest, InitReplacesTheInterpreterAndItsValuesAreNeverCalledAgain) {
  package.write("LuaScripts/a/b/c.lua", "return 1");
  manager().require_ex("a.b.c");
  // A handle into the first interpreter, kept across Init to see that it knows its interpreter has
  // gone.
  bridge::LuaTable old_global = LuaManager::Global();
  manager().Init();
  EXPECT_FALSE(old_global.live());
  manager().require_ex("a.b.c");  // the held require_ex belonged to the old interpreter
  // The new interpreter starts with empty globals, so the count is 1 again and not 2: the reload
  // script ran afresh in it.
  EXPECT_EQ(global<int>("reload_runs"), 1);
}

TEST_F(LuaManagerTest, AScriptMayDisposeOfItsOwnInterpreter) {
  bridge::LuaTable global_table = LuaManager::Global();
  // The script is running inside the interpreter it disposes of, so closing at once would pull the
  // state away under the call.
  RunLua(env(), R"lua(
    host.K4Engine.LuaManager.Instance:UnInit()
    still_running = true  -- the interpreter closes once this call returns
  )lua");
  // By the time RunLua is back, the close has happened: there is no interpreter, and handles taken
  // earlier report that they are dead.
  EXPECT_EQ(LuaManager::Env(), nullptr);
  EXPECT_FALSE(global_table.live());
  // With no interpreter, a call fails with the ordinary script error, so callers need no separate
  // check.
  EXPECT_THROW(manager().require_ex("a"), bridge::ScriptError);
}

TEST_F(LuaManagerTest, UnloadEntranceForceDisposesTheLoaderTheScriptsHandedOver) {
  RunLua(env(), R"lua(
    disposed = 0
    host.K4Engine.LuaManager.luaABLoader = { ForceDispose = function(self) disposed = disposed + 1 end }
  )lua");
  // The first call disposes of the loader and lets go of it, so the second finds nothing to do and
  // the count stays at 1.
  manager().UnloadEntrance();
  manager().UnloadEntrance();
  EXPECT_EQ(global<int>("disposed"), 1);
  RunLua(env(), "assert(host.K4Engine.LuaManager.luaABLoader == nil)");
}

TEST_F(LuaManagerTest, ABytecodeModuleIsRefused) {
  std::string code;
  // Compiles a one-line chunk and dumps it as bytecode into code. The writer has no captures
  // because Lua takes a plain function pointer; the string travels through the user data argument,
  // and returning 0 tells lua_dump to carry on.
  bridge::Protected(env().life(), [&](lua_State* L) {
    luaL_loadstring(L, "return 1");
    lua_dump(
        L,
        [](lua_State*, const void* p, size_t n, void* ud) {
          static_cast<std::string*>(ud)->append(static_cast<const char*>(p), n);
          return 0;
        },
        &code, 0);
  });
  package.write("LuaScripts/compiled.lua", code);
  // The file has an ordinary .lua name and location, so the refusal rests on its content.
  const std::string error = LuaError(env(), "require('compiled')");
  EXPECT_NE(error.find("compiled: precompiled bytecode is refused: scripts are loaded as text only"), std::string::npos)
      << error;
}

TEST_F(LuaManagerTest, OutOfMemoryAnywhereFailsCleanly) {
  package.write("LuaScripts/a/b/c.lua", "return { v = host.engine.Vector3(1, 2, 3) }");
  engine::LogCapture log;  // finalizers refused memory warn
  bridge::FailingAllocator allocator;
  // Takes effect with the next Init, which makes an interpreter on this allocator.
  LuaManager::SetAllocatorForTests(&allocator);
  // Making an interpreter: every failure point gives an error, never a crash.
  int refused_inits = 0;
  // Each round allows one allocation more than the last, so the failure moves through the whole of
  // Init until one attempt gets by without an error and ends the loop.
  for (uint64_t allowed = 0;; ++allowed) {
    allocator.FailAfter(allowed);
    try {
      manager().Init();
      break;
    } catch (const bridge::ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find("not enough memory"), std::string::npos) << e.what();
      ++refused_inits;
    }
  }
  allocator.Disarm();
  // Guards the test itself: if Init succeeded almost at once, hardly any failure points would have
  // been tried.
  EXPECT_GT(refused_inits, 10);
  // Running bindings: each failure point fails the call; the interpreter stays usable.
  const char* script = R"lua(
    package.loaded['a.b.c'] = nil
    local m = require('a.b.c')
    local go = host.engine.GameObject("oom")
    local arr = host.System.Int32Array({1, 2, 3})
    host.K4Engine.Log.I("{0} {1}", m.v.y, arr.Length)
    go.transform.localPosition = m.v + host.engine.Vector3.one
    host.engine.Object.DestroyImmediate(go)
  )lua";
  int failed_runs = 0;
  for (uint64_t allowed = 0;; ++allowed) {
    allocator.FailAfter(allowed);
    try {
      env().DoString(script, "oom");
      // Finishing without an error is not enough to stop, since a refused allocation may not
      // surface as one. The loop ends with a run in which nothing was refused.
      if (allocator.refused() == 0) break;
    } catch (const bridge::ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find("not enough memory"), std::string::npos) << e.what();
      ++failed_runs;
    }
    // Memory is available again before the small check below, which shows that the same
    // interpreter still works after the failure. The script clears package.loaded first, so each
    // round loads the module anew.
    allocator.Disarm();
    env().DoString("assert(1 + 1 == 2)", "after");
  }
  EXPECT_GT(failed_runs, 10);
  // The allocator is a local and the interpreter lives on it, so it has to be closed here and not
  // in teardown, which runs after the allocator is destroyed.
  manager().UnInit();  // before the allocator goes
  // Nothing may be left over, neither from the interpreter just closed nor from the attempts that
  // failed part of the way.
  EXPECT_EQ(allocator.bytes_in_use(), 0u);
}

}  // namespace
