// The boot and the re-entry on a packed game: the boot order, the initial panel, the entry script
// missing, ReEntrance.Start and ReEntrance.Launch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "assets/k4_asset_bundle_loader.h"
#include "assets/k4_asset_loader.h"
#include "engine/base/logger.h"
#include "engine/content/asset_bundle.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/rect_transform.h"
#include "script/lua_manager.h"
#include "shell/entrance.h"
#include "shell/initial_panel.h"
#include "shell/re_entrance.h"
#include "support/boot_game.h"
#include "support/frame_wait.h"
#include "update/assets_version_manager.h"

namespace {

using K4Engine::Entrance;
using K4Engine::LuaManager;

// The entrance object carries a RectTransform and a Canvas since the copies of the initial panel
// are placed under it as children.
constexpr const char* kEntranceScene = R"({"roots": [{"name": "Entrance", "components": [
  {"type": "engine.RectTransform"}, {"type": "engine.Canvas"}, {"type": "K4Engine.Entrance"}]}]})";

// The entry script says what it found when it ran.
constexpr const char* kEntryScript = R"lua(
local V = host.K4Engine.AssetsVersionManager
host.engine.Debug.Log("entry ran; table built: " .. tostring(V.isLocalAssetsVersionFileBuildFinished))
)lua";

// Size and position are deliberately not zero: a copy that reads 0 for both must have been reset
// after it was made. The injection makes the object "Child" visible to the panel script under the
// name child.
constexpr const char* kInitialPanel = R"({"name": "InitialPanel", "components": [
  {"type": "engine.RectTransform", "sizeDelta": [7, 7], "anchoredPosition": [3, 3]},
  {"type": "K4Engine.InitialPanel", "m_Injections": [{"name": "child", "value": "Child"}]}
], "children": [{"name": "Child"}]})";

// Init reads child.name, so it can only log its line if the injections were filled in before it
// was called.
constexpr const char* kInitialPanelScript = R"lua(
function Init() host.engine.Debug.Log("initial Init, child " .. child.name) end
function OnDestroy() host.engine.Debug.Log("initial OnDestroy") end
)lua";

// SetUp only writes source files; packing waits until Start. A test can therefore remove or change
// a file first and boot the game without it.
class BootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.write("Resources/GameConfig.json", R"({"m_AssetLoadMode": "AssetBundle", "m_ContentPublicKey": "abcd"})");
    game.write("Scenes/Entrance.scene", kEntranceScene);
    game.write("Scenes/Empty.scene", R"({"roots": []})");
    game.write("Scenes/Launch.scene", R"({"roots": [{"name": "LaunchMarker"}]})");
    game.write("bundles/Entrance/assets/k4_entrance_entrance.lua.txt", kEntryScript);
    game.write("bundles/Entrance/assets/InitialPanel.prefab", kInitialPanel);
    game.write("bundles/Entrance/assets/k4_entrance_InitialPanel.lua.txt", kInitialPanelScript);
    game.write("LuaScripts/global/reload.lua", "function require_ex(n) return require(n) end");
  }
  void Start() {
    game.pack();
    // The host is made after packing because it runs the packed game, and a boot needs the bundles
    // and the version file to be in place.
    host = std::make_unique<kel::test::HostRuntime>(game);
  }
  engine::Runtime& rt() { return host->rt(); }
  const std::string& scene() { return engine::scene_manager(rt()).activeSceneName(); }
  // Boots and waits for the entry script.
  void Boot() {
    // LoadScene returns before the boot is over, so the helper steps frames until the entry
    // script's own log line appears. Tests that continue from here can rely on the manifest and
    // the interpreter being ready.
    ASSERT_TRUE(engine::scene_manager(rt()).LoadScene("Entrance"));
    ASSERT_TRUE(kel::test::step_until(rt(), [&] { return log.contains("entry ran"); }));
  }

  // Declared first so that it captures everything from the packing on, and is destroyed last,
  // after the host. The host is declared last and goes first, while the game's files still exist.
  engine::LogCapture log;
  kel::test::BootGame game;
  std::unique_ptr<kel::test::HostRuntime> host;
};

TEST_F(BootTest, TheFirstStartCopiesTheVersionFileBeforeTheManifestIsReadThenRunsTheEntryScript) {
  Start();
  // A first start has no version file in the data directory. Without this check, the later one
  // could pass on a file left from before.
  ASSERT_FALSE(game.data_files().exists("AssetsVersion.json"));
  ASSERT_TRUE(engine::scene_manager(rt()).LoadScene("Entrance"));
  EXPECT_EQ(rt().application().targetFrameRate, Entrance::kBootFrameRate);
  ASSERT_NE(Entrance::Instance(), nullptr);
  ASSERT_NE(LuaManager::Env(), nullptr);
  // The manifest is still unread right after the scene loads. The wait then stops at the first
  // frame that has it, and the copied version file must exist by that point, which proves the
  // order.
  EXPECT_FALSE(K4Engine::K4AssetBundleLoader::HasLoadedManifestFile());
  ASSERT_TRUE(kel::test::step_until(rt(), [] { return K4Engine::K4AssetBundleLoader::HasLoadedManifestFile(); }));
  EXPECT_TRUE(game.data_files().exists("AssetsVersion.json"));
  EXPECT_EQ(game.data_files().read("AssetsVersion.json"),
            game.package_files().read("StreamingAssets/AssetsVersion.json"));
  ASSERT_TRUE(kel::test::step_until(rt(), [&] { return log.contains("entry ran"); }));
  EXPECT_TRUE(log.contains("entry ran; table built: true"));
  EXPECT_EQ(log.count("Entrance: the entry script starts"), 1);
  EXPECT_EQ(K4Engine::AssetsVersionManager::ContentPublicKey, "abcd");
}

TEST_F(BootTest, WithoutTheEntryScriptTheBootEndsAndNoScriptRuns) {
  // Must come before Start, which packs whatever files are there at that time.
  game.remove("bundles/Entrance/assets/k4_entrance_entrance.lua.txt");
  Start();
  ASSERT_TRUE(engine::scene_manager(rt()).LoadScene("Entrance"));
  ASSERT_TRUE(kel::test::step_until(
      rt(), [&] { return log.contains("Asset: entrance/assets/k4_entrance_entrance.lua.txt 是空的"); }));
  // The wait above ends as soon as the empty asset is reported. A few more frames give a wrongly
  // started script the time to show up in the log.
  kel::test::step_frames(rt(), 5);
  EXPECT_FALSE(log.contains("Entrance: the entry script starts"));
}

TEST_F(BootTest, LoadInitialPanelTwiceHoldsOneLoaderTwiceAndMakesTwoFilledCopies) {
  Start();
  Boot();
  Entrance* entrance = Entrance::Instance();
  entrance->LoadInitialPanel();
  auto loader = entrance->InitialPanelLoader();
  entrance->LoadInitialPanel();
  ASSERT_NE(loader, nullptr);
  EXPECT_EQ(entrance->InitialPanelLoader(), loader);
  // Both calls share one loader for the same panel, and each call adds its own hold: one loader,
  // count 2, two copies.
  EXPECT_EQ(loader->RefCount(), 2);
  ASSERT_EQ(entrance->transform().childCount(), 2);
  for (int i = 0; i < 2; ++i) {
    auto* copy = dynamic_cast<engine::RectTransform*>(entrance->transform().GetChild(i));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->GetComponent<K4Engine::InitialPanel>(), nullptr);
    // The prefab has a size of 7 and a position of 3, so both zeros come from LoadInitialPanel and
    // not from the file.
    EXPECT_EQ(copy->sizeDelta.x, 0);
    EXPECT_EQ(copy->anchoredPosition().x, 0);
  }
  EXPECT_EQ(log.count("initial Init, child Child"), 2);
}

TEST_F(BootTest, AnInitialPanelDisabledTwiceCallsOnDestroyOnce) {
  Start();
  Boot();
  Entrance::Instance()->LoadInitialPanel();
  engine::GameObject& copy = Entrance::Instance()->transform().GetChild(0)->gameObject();
  auto* panel = copy.GetComponent<K4Engine::InitialPanel>();
  // The panel is torn down by being disabled, not only by being destroyed. It is disabled,
  // enabled, disabled again and finally destroyed, and just the first of these may call the
  // script's OnDestroy.
  copy.SetActive(false);
  EXPECT_TRUE(panel->UnInited());
  copy.SetActive(true);
  copy.SetActive(false);
  rt().Destroy(&copy);
  // Destroy takes effect during a frame, so a step is needed before counting.
  rt().step(1.0 / 30);
  EXPECT_EQ(log.count("initial OnDestroy"), 1);
}

TEST_F(BootTest, ReEntryForgetsLoadersAndBundlesThenLoadsEmptyThenEntranceWithANewInterpreter) {
  Start();
  Boot();
  Entrance::Instance()->LoadInitialPanel();
  // Loaded before the re-entry to compare with the loader that the same path gives afterwards. A
  // different one shows that the cache was really emptied.
  auto old_script = K4Engine::K4AssetLoader::Load(Entrance::kEntryScript);
  // A plain pointer used only for comparing identities. It must not be dereferenced after the
  // re-entry, when that interpreter has been replaced.
  const K4Engine::LuaEnv* old_env = LuaManager::Env().get();
  ASSERT_GT(K4Engine::K4Loader::CachedCount(), 0u);

  K4Engine::ReEntrance::Start();
  // The first step ran before Start returned; outside a frame the scene "Empty" replaced the
  // open scenes at once, and the boot has not run again yet.
  EXPECT_EQ(K4Engine::K4Loader::CachedCount(), 0u);
  EXPECT_FALSE(K4Engine::K4AssetBundleLoader::HasLoadedManifestFile());
  EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
  EXPECT_EQ(scene(), "Empty");
  // The old interpreter outlives the first step; it is replaced only when the Entrance scene boots
  // again.
  EXPECT_EQ(LuaManager::Env().get(), old_env);

  // Begins with the scene Boot opened and the one open now. The loop adds a name only when it
  // changes, so many frames in one scene leave a single entry.
  std::vector<std::string> scenes{"Entrance", scene()};
  ASSERT_TRUE(kel::test::step_until(rt(), [&] {
    if (scenes.back() != scene()) scenes.push_back(scene());
    // The first "entry ran" came from Boot, so the second one marks the end of the re-entry.
    return log.count("entry ran") == 2;
  }));
  EXPECT_EQ(scenes, (std::vector<std::string>{"Entrance", "Empty", "Entrance"}));
  EXPECT_NE(LuaManager::Env().get(), old_env);
  auto new_script = K4Engine::K4AssetLoader::Load(Entrance::kEntryScript);
  EXPECT_NE(new_script, old_script);
}

TEST_F(BootTest, ALaunchLogsOnceAfterTheLaunchSceneHasLoadedAndKeepsTheLoaders) {
  Start();
  Boot();
  const size_t loaders = K4Engine::K4Loader::CachedCount();
  K4Engine::ReEntrance::Launch();
  ASSERT_TRUE(kel::test::step_until(rt(), [&] {
    // The scene is checked in the very frame in which the line appears. Checking after the wait
    // would not show that the scene had loaded before the message.
    if (log.contains("Launch Load Finished")) {
      EXPECT_EQ(scene(), "Launch");
      return true;
    }
    return false;
  }));
  kel::test::step_frames(rt(), 5);
  EXPECT_EQ(log.count("Launch Load Finished"), 1);
  EXPECT_TRUE(K4Engine::K4AssetBundleLoader::HasLoadedManifestFile());
  // Unlike a re-entry, Launch must not clear the cache. The count may grow while the new scene
  // loads, hence at least as many and not exactly as many.
  EXPECT_GE(K4Engine::K4Loader::CachedCount(), loaders);
}

}  // namespace
