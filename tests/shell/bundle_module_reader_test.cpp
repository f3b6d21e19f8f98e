// A packed game whose scripts load from bundles in bundle mode: the fixture source tree is
// packed with kel pack at test time, its plain script files are removed from the package, and the
// scripts' require_ex and require find every module in the bundles.
#include "shell/bundle_module_reader.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "assets/k4_asset_loader.h"
#include "assets/k4_loader.h"
#include "engine/base/logger.h"
#include "engine/content/asset_bundle.h"
#include "engine/object/runtime.h"
#include "pack/packer.h"
#include "script/lua_manager.h"
#include "shell/config/game_config.h"
#include "shell/config/path_config.h"
#include "support/script_test_support.h"
#include "support/temp_package.h"

namespace {

using namespace K4Engine;
namespace fs = std::filesystem;

class BundleModulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    K4Loader::ClearAll();
    GameConfig::ResetForTests();
    PathConfig::ResetForTests();
    kel::pack::pack({std::string(KEL_TEST_FIXTURES) + "/shell/bundle_game", dir.file("pkg"), std::nullopt, {}});
    // Only the bundles are left to find modules in.
    fs::remove_all(dir.file("pkg/LuaScripts"));
    rt.application().set_package(dir.file("pkg"));
    kel::shell::InstallBundleModuleReader();
    LuaManager::Instance()->Init();
  }
  void TearDown() override {
    if (LuaManager::Env()) LuaManager::Instance()->UnInit();
    LuaManager::SetAssetTextReader({});
    GameConfig::ResetForTests();
    PathConfig::ResetForTests();
    K4Loader::ClearAll();
    engine::AssetBundle::UnloadAllAssetBundles(true);
  }
  const LuaEnv& env() { return *LuaManager::Env(); }

  kel::test::TempPackage dir;
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  engine::LogCapture log;
};

TEST_F(BundleModulesTest, ScriptsLoadTheirModulesFromTheBundles) {
  LuaManager::Instance()->require_ex("panels.LoginPanel");
  kel::test::RunLua(env(), R"lua(
    assert(loaded_names == "panels.LoginPanel;", loaded_names)
    assert(LoginPanel.title == "LOGIN!", LoginPanel.title)   -- and the module it requires
    assert(require("flatbuffers").name == "flatbuffers from the bundle")
    require("AppMain")
    assert(AppMain.started)
    require("k4_entrance_login")                              -- from the entry bundle
    assert(entrance_login == "from entrance/assets", entrance_login)
  )lua");
  // Every module's asset loader is kept: module texts stay loaded.
  for (const char* asset : {"luascript/b_lua/global_reload.lua.txt", "luascript/b_lua/panels_LoginPanel.lua.txt",
                            "luascript/b_lua/common_util.lua.txt", "entrance/assets/k4_entrance_login.lua.txt"}) {
    auto loader = K4AssetLoader::Load(asset);
    EXPECT_EQ(loader->RefCount(), 2) << asset;
    loader->Release();
  }
}

TEST_F(BundleModulesTest, AModuleThatIsNotInTheBundlesFailsInTheScript) {
  const std::string error = kel::test::LuaError(env(), "require('panels.Missing')");
  EXPECT_NE(error.find("panels.Missing"), std::string::npos) << error;
  EXPECT_TRUE(log.contains("Asset: luascript/b_lua/panels_Missing.lua.txt 是空的")) << log.text();
  // A bundle that is not there at all: the same, with the bundle's error line.
  const std::string gone = kel::test::LuaError(env(), "require('k4_entrance_gone')");
  EXPECT_FALSE(gone.empty());
  fs::remove(dir.file("pkg/StreamingAssets/luascript/b_lua"));
  K4Loader::ClearAll();
  engine::AssetBundle::UnloadAllAssetBundles(true);
  EXPECT_FALSE(kel::test::LuaError(env(), "require('common.util')").empty());
  EXPECT_TRUE(log.contains("AssetBundle: " + dir.file("pkg/StreamingAssets/luascript/b_lua") + " 加载失败."))
      << log.text();
}

}  // namespace
