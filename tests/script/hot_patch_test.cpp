// Live reload's patching on a real interpreter: a module run again keeps its tables, their data
// and the host's references to them while its functions change; a global table replaced by the
// new code is patched into the old one; a panel-like environment is patched the same way; a
// failing reload leaves the old code and globals as they were.
#include "script/hot_patch.h"

#include <gtest/gtest.h>

#include <string>

#include "script/bridge/bridge.h"
#include "support/script_test_support.h"

namespace {

using K4Engine::LuaEnv;
using kel::test::LuaError;
using kel::test::RunLua;
namespace bridge = kel::bridge;

constexpr const char* kShopV1 = R"lua(
local M = { items = {}, version = 1 }
local calls = 0
function M.add(name) calls = calls + 1; M.items[#M.items + 1] = name; return M.describe() end
function M.describe() return "v1 " .. #M.items end
Registry = { kind = "shop", greet = function() return "hello v1" end }
return M
)lua";

constexpr const char* kShopV2 = R"lua(
local M = { items = {}, version = 2 }
local calls = 0
function M.add(name) calls = calls + 1; M.items[#M.items + 1] = name; return M.describe() end
function M.describe() return "v2 " .. #M.items .. " " .. M.version end
function M.extra() return "new" end
Registry = { kind = "fresh", greet = function() return "hello v2" end }
return M
)lua";

// An interpreter whose "shop" module is v1, loaded through require, with two items added.
struct Loaded {
  LuaEnv env;
  bridge::LuaTable held;  // the host's reference, as the main component holds a script table
  Loaded() {
    env.AddLoader([](std::string& file) -> std::optional<std::string> {
      if (file != "shop") return std::nullopt;
      return std::string(kShopV1);
    });
    RunLua(env, "shop = require('shop'); shop.add('a'); shop.add('b'); old_registry = Registry");
    held = env.Global().Get<bridge::LuaTable>("shop");
  }
};

TEST(HotPatch, AReloadedModuleKeepsItsTablesAndDataAndTakesTheNewFunctions) {
  Loaded l;
  EXPECT_TRUE(kel::script::ReloadModule(l.env, "shop", kShopV2, "shop"));
  RunLua(l.env, R"lua(
    local now = require('shop')
    assert(now == shop, "package.loaded keeps the old table")
    assert(#now.items == 2 and now.version == 1, "data kept")
    assert(now.extra() == "new", "new functions arrive")
    -- The new functions' upvalue M is the old table: they see its data.
    assert(now.add('c') == "v2 3 1", now.describe())
    assert(Registry == old_registry and Registry.kind == "shop" and Registry.greet() == "hello v2")
  )lua");
  // The host's reference is the same table and calls the new code.
  EXPECT_EQ(l.held.Get<int>("version"), 1);
  RunLua(l.env, "assert(shop.describe():sub(1, 2) == 'v2')");
}

TEST(HotPatch, AFailingReloadLeavesTheOldCodeAndGlobals) {
  Loaded l;
  EXPECT_THROW(kel::script::ReloadModule(l.env, "shop", "local M = {\n", "shop"), bridge::ScriptError);
  EXPECT_THROW(kel::script::ReloadModule(l.env, "shop", "Registry = {}\nerror('half way')", "shop"),
               bridge::ScriptError);
  RunLua(l.env, R"lua(
    assert(shop.describe() == "v1 2")
    assert(Registry == old_registry and Registry.greet() == "hello v1")
  )lua");
  // A module nobody has required is left for its first require.
  EXPECT_FALSE(kel::script::ReloadModule(l.env, "other.module", "return {}", "other.module"));
}

TEST(HotPatch, AnEnvironmentIsPatchedWithItsChunksUpvalue) {
  LuaEnv env;
  RunLua(env, R"lua(
    local function make_env() return setmetatable({}, { __index = _G }) end
    old_env, new_env = make_env(), make_env()
    local v1 = load("count = count or 0; function Bump() count = count + 1; return 'v1 ' .. count end", "=p", "t", old_env)
    v1(); old_env.Bump(); old_env.Bump()
    local v2 = load("count = count or 0; function Bump() count = count + 10; return 'v2 ' .. count end", "=p", "t", new_env)
    v2()
  )lua");
  kel::script::HotPatch(env, env.Global().Get<bridge::LuaTable>("old_env"),
                        env.Global().Get<bridge::LuaTable>("new_env"));
  // The new Bump runs on the old environment's data (its _ENV is the old table now).
  RunLua(env, "assert(old_env.Bump() == 'v2 12', old_env.count); assert(new_env.count == 0)");
}

}  // namespace
