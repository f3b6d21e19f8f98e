// The panel manager and panels on a packed game and real Lua: opening, closing, hiding and
// showing, the layers, the back key, failed opens and the tear-down.
#include "ui/ui_panel_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/base/logger.h"
#include "engine/object/input.h"
#include "engine/ui/rect_transform.h"
#include "script/lua_manager.h"
#include "shell/app_main.h"
#include "support/boot_game.h"
#include "support/script_test_support.h"
#include "ui/ui_panel.h"

namespace {

using K4Engine::UIPanel;
using K4Engine::UIPanelManager;
using Status = UIPanel::E_ActivityStatus;
namespace bridge = kel::bridge;

// The root component finds its layers, camera and event system by the names of the children below,
// so a child's name and the matching field must change together. The fixture's layer() looks the
// layers up by the same names.
constexpr const char* kUIRoot = R"({
  "name": "UIRoot",
  "components": [
    {"type": "engine.RectTransform"},
    {"type": "engine.Canvas"},
    {"type": "K4Engine.UIRoot", "NormalCanvas": "Normal", "ModalCanvas": "Modal", "TipsCanvas": "Tips",
     "SystemCanvas": "System", "LoadingCanvas": "Loading", "UICamera": "Camera", "EventSystem": "Events"}
  ],
  "children": [
    {"name": "Camera", "components": [{"type": "engine.UICamera"}]},
    {"name": "Events", "components": [{"type": "engine.EventSystem"}]},
    {"name": "Normal", "components": [{"type": "engine.RectTransform"}]},
    {"name": "Modal", "components": [{"type": "engine.RectTransform"}]},
    {"name": "Tips", "components": [{"type": "engine.RectTransform"}]},
    {"name": "System", "components": [{"type": "engine.RectTransform"}]},
    {"name": "Loading", "components": [{"type": "engine.RectTransform"}]}
  ]
})";

// A panel template of the given layer whose script notes each call as "NAME:Function[(arg)]".
std::string panel_prefab(const std::string& name, const std::string& type, const std::string& script) {
  // The sizeDelta of [3, 4] is deliberately not zero, so that a test can see opening reset it. The
  // name "marker" is injected twice with different targets to show which one wins. The arguments
  // are pasted in without escaping, so they must not contain quotes or backslashes.
  return R"({"name": ")" + name + R"(", "components": [
    {"type": "engine.RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [3, 4]},
    {"type": "K4Engine.UIPanelConfig", "panelType": ")" +
         type + R"("},
    {"type": "K4Engine.UIPanel", "m_LuaPanelName": ")" +
         script + R"(",
     "m_Injections": [{"name": "marker", "value": "Marker"}, {"name": "marker", "value": ""}]}
  ], "children": [{"name": "Marker"}]})";
}

// The script takes its name from self when it is loaded, so self must be in place before the text
// runs. That lets one text serve several panels. Its functions are not declared local and so land
// in the panel's own environment, where the panel looks for them.
constexpr const char* kNotingScript = R"lua(
local me = self.m_LuaPanelName
local function note(what) host.test.Note(me .. ":" .. what) end
function Init() note("Init") end
function OnPrepareOpen(json) note("OnPrepareOpen(" .. json .. ")") end
function OnPrepareClose() note("OnPrepareClose") end
function OnDestroy() note("OnDestroy") end
function OnBackKeyPressed() note("OnBackKeyPressed") end
function Update() note("Update") end
)lua";

// Each test gets its own packed game and host. Script calls come back through the bound Note
// function into events, and the tests compare that list, so both the calls and their order are
// checked.
class PanelManagerTest : public ::testing::Test {
 protected:
  // The order matters: all files are written before pack(), the host starts on the packed game,
  // and the Lua environment must be initialised before Note can be bound to it. Panels are opened
  // only after that.
  void SetUp() override {
    game.write("Resources/GameConfig.json", R"({"m_AssetLoadMode": "AssetBundle"})");
    game.write("Resources/UIRoot.prefab", kUIRoot);
    game.write("LuaScripts/global/reload.lua", "function require_ex(n) return require(n) end");
    game.write("LuaScripts/entrance/AppMain.lua", "AppMain = {Entrance = function() end, Update = function() end}");
    for (const char* name : {"Alpha", "Beta"}) {
      game.write(std::string("bundles/ui/b_panels/") + name + ".prefab", panel_prefab(name, "Normal", name));
      game.write(std::string("LuaScripts/panels/") + name + ".lua", kNotingScript);
    }
    game.write("bundles/ui/b_panels/Dialog.prefab", panel_prefab("Dialog", "Modal", "Dialog"));
    game.write("LuaScripts/panels/Dialog.lua", kNotingScript);
    // A script with a back key function but no Init, for the test of a failed set-up.
    game.write("bundles/ui/b_panels/NoInit.prefab", panel_prefab("NoInit", "Normal", "NoInit"));
    game.write("LuaScripts/panels/NoInit.lua", "function OnBackKeyPressed() host.test.Note('NoInit:back') end");
    game.write("bundles/ui/b_panels/Lost.prefab", panel_prefab("Lost", "Tips", "Lost"));
    game.write("LuaScripts/panels/Lost.lua", "function Init() end");
    game.pack();
    host = std::make_unique<kel::test::HostRuntime>(game);
    K4Engine::LuaManager::Instance()->Init();
    // The function is bound as host.test.Note, the path the panel scripts use. It holds a pointer
    // to this fixture, so the fixture has to outlive the host.
    K4Engine::LuaManager::Env()->Bind([this](bridge::Binder& b) {
      b.Static("test").function("Note", [this](std::string s) { events.push_back(std::move(s)); });
    });
  }
  // Members are destroyed in reverse order, so events would be gone before the host. Resetting the
  // host here keeps the list alive for any note that a script sends during the tear-down.
  void TearDown() override { host.reset(); }

  static UIPanelManager& panels() { return *UIPanelManager::Instance(); }
  engine::Transform* layer(const char* name) { return panels().GetUIRoot()->transform().Find(name); }
  // Returns the notes so far and leaves the list empty, so each check sees only what happened
  // since the last call. A bare take() throws away the notes of the preparation.
  std::vector<std::string> take() { return std::exchange(events, {}); }

  kel::test::BootGame game;
  std::unique_ptr<kel::test::HostRuntime> host;
  std::vector<std::string> events;
};

TEST_F(PanelManagerTest, OpeningAnOpenPanelAgainReturnsItAndTellsTheScriptNothing) {
  UIPanel* first = panels().Open("Alpha", "{}");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(take(), (std::vector<std::string>{"Alpha:Init", "Alpha:OnPrepareOpen({})"}));
  // The capture starts after the first open, so the line it finds can come only from the second
  // one.
  engine::LogCapture log;
  EXPECT_EQ(panels().Open("Alpha", "{\"again\":1}"), first);
  EXPECT_TRUE(take().empty());
  EXPECT_TRUE(log.contains("1111开启UI : Alpha"));
  // The second call's data is dropped: the panel keeps the text from the call that really opened
  // it.
  EXPECT_EQ(first->JsonData(), "{}");
  EXPECT_EQ(panels().PanelCount(), 1u);
}

TEST_F(PanelManagerTest, OpenCloseOpenShowsTheSameObjectAgainOnTopOfItsLayer) {
  UIPanel* alpha = panels().Open("Alpha", "1");
  panels().Open("Beta", "");
  // The last child of a layer is its top, so Beta at index 1 lies over Alpha. The check after the
  // second opening of Alpha needs this starting order.
  ASSERT_EQ(layer("Normal")->GetChild(1), &panels().Find("Beta")->transform());
  take();
  panels().Close("Alpha");
  EXPECT_FALSE(alpha->gameObject().activeSelf());
  EXPECT_EQ(alpha->Status, Status::InVisible);
  EXPECT_FALSE(panels().IsOpen("Alpha"));
  EXPECT_EQ(panels().Open("Alpha", "2"), alpha);
  // There is no second Init: closing only deactivates the object and keeps it registered, and the
  // next open reuses it with new data.
  EXPECT_EQ(take(), (std::vector<std::string>{"Alpha:OnPrepareClose", "Alpha:OnPrepareOpen(2)"}));
  EXPECT_TRUE(alpha->gameObject().activeSelf());
  EXPECT_EQ(layer("Normal")->GetChild(1), &alpha->transform());  // moved above Beta
  // The rectangle fills the layer again.
  auto* rect = alpha->RectTransform();
  ASSERT_NE(rect, nullptr);
  // The template has a sizeDelta of 3 by 4, so zeros here show that opening sets the rectangle and
  // does not just keep the template's values.
  EXPECT_EQ(rect->sizeDelta.x, 0);
  EXPECT_EQ(rect->sizeDelta.y, 0);
}

// Hide and Close both leave the panel invisible, but only Close calls OnPrepareClose. An open
// after Hide therefore gives the script an OnPrepareOpen with no close before it, and scripts must
// cope with that.
TEST_F(PanelManagerTest, HideAndShowTellTheScriptNothingButOpenAfterHideDoes) {
  UIPanel* alpha = panels().Open("Alpha", "");
  take();
  panels().Hide("Alpha");
  EXPECT_EQ(alpha->Status, Status::InVisible);
  panels().Show("Alpha");
  EXPECT_EQ(alpha->Status, Status::Visibled);
  EXPECT_TRUE(alpha->gameObject().activeSelf());
  EXPECT_TRUE(take().empty());
  panels().Hide("Alpha");
  panels().Open("Alpha", "x");
  EXPECT_EQ(take(), (std::vector<std::string>{"Alpha:OnPrepareOpen(x)"}));
  // Unknown names and panels already in the target state change nothing.
  panels().Show("Alpha");
  panels().Close("Nobody");
  panels().Hide("Nobody");
  panels().Show("Nobody");
  EXPECT_FALSE(panels().IsOpen("Nobody"));
  EXPECT_TRUE(take().empty());
}

TEST_F(PanelManagerTest, AModalPanelGoesUnderTheModalLayerOnEveryOpen) {
  UIPanel* dialog = panels().Open("Dialog", "");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->transform().parent(), layer("Modal"));
  // Moved by hand to the wrong layer, to show that the parent is set on every opening and not only
  // when the panel is created. The Close that follows is needed, because opening a panel that is
  // still open returns early.
  dialog->transform().SetParent(layer("Tips"));
  panels().Close("Dialog");
  panels().Open("Dialog", "");
  EXPECT_EQ(dialog->transform().parent(), layer("Modal"));
  EXPECT_EQ(panels().Open("Alpha", "")->transform().parent(), layer("Normal"));
}

TEST_F(PanelManagerTest, TheBackKeyGoesToTheCurrentPanelOrTheTopOfTheNormalLayer) {
  panels().Open("Alpha", "");
  panels().Open("Beta", "");
  panels().Open("Dialog", "");  // current
  take();
  // A press only records a request; the script is called from Update. The second Update finds
  // nothing waiting, so the two presses give one call.
  panels().OnKeyBackPress();
  panels().OnKeyBackPress();  // two presses between frames count as one
  panels().Update();
  panels().Update();
  EXPECT_EQ(take(), (std::vector<std::string>{"Dialog:OnBackKeyPressed"}));

  // The current panel closed: the panel on top of the Normal layer gets it, even when closed too.
  panels().Close("Dialog");
  // Closed panels stay children of their layer, so Beta is still the top child although Alpha
  // below it is the one that is open. Beta then also becomes the current panel.
  panels().Close("Beta");
  take();
  panels().OnKeyBackPress();
  panels().Update();
  EXPECT_EQ(take(), (std::vector<std::string>{"Beta:OnBackKeyPressed"}));
  EXPECT_EQ(panels().Current(), panels().Find("Beta"));
  EXPECT_FALSE(panels().BackKeyWaiting());
}

TEST_F(PanelManagerTest, ABackRequestWithAnEmptyNormalLayerIsDroppedAndCleared) {
  panels().Open("Dialog", "");
  // The dialog lives in the Modal layer, so after it closes there is no panel left in Normal to
  // fall back to. The request must still be cleared, or it would reach whichever panel is opened
  // next.
  panels().Close("Dialog");
  take();
  panels().OnKeyBackPress();
  panels().Update();
  EXPECT_TRUE(take().empty());
  EXPECT_FALSE(panels().BackKeyWaiting());
}

TEST_F(PanelManagerTest, AFailedOpenEmptiesCurrentSoTheNextBackRequestIsDropped) {
  panels().Open("Alpha", "");
  engine::LogCapture log;
  EXPECT_EQ(panels().Open("Missing", ""), nullptr);
  EXPECT_TRUE(log.contains("资源无法找到...: Missing"));
  // Alpha is still open in the Normal layer and yet gets no back key: an empty current panel drops
  // the request, while a current panel that was closed leads to the fallback on the top of that
  // layer.
  EXPECT_EQ(panels().Current(), nullptr);
  take();
  panels().OnKeyBackPress();
  panels().Update();
  EXPECT_TRUE(take().empty());
  EXPECT_EQ(panels().PanelCount(), 1u);  // no entry for the failed name
}

TEST_F(PanelManagerTest, UnInitTearsEveryPanelDownOnceAndForgetsThem) {
  UIPanel* alpha = panels().Open("Alpha", "");
  panels().Open("Beta", "");
  // Beta's first OnPrepareClose is thrown away by the take() below. The one expected later comes
  // from UnInit, which calls it for panels that are already closed too.
  panels().Close("Beta");
  take();
  panels().UnInit();
  std::vector<std::string> seen = take();
  // Sorted because the order in which the panels are torn down is not part of what is checked.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"Alpha:OnDestroy", "Alpha:OnPrepareClose", "Beta:OnDestroy",
                                            "Beta:OnPrepareClose"}));
  EXPECT_EQ(panels().PanelCount(), 0u);
  // Repeating the tear-down, through the manager or directly on a panel, must stay silent, so that
  // OnDestroy runs once per panel.
  panels().UnInit();
  alpha->UnInit();
  EXPECT_TRUE(take().empty());
  EXPECT_TRUE(alpha->UnInited());
  // The objects stay; a new open makes a new copy from the template.
  EXPECT_NE(panels().Open("Alpha", ""), alpha);
  EXPECT_EQ(take(), (std::vector<std::string>{"Alpha:Init", "Alpha:OnPrepareOpen()"}));
}

TEST_F(PanelManagerTest, PanelScriptsSeeSelfAndTheirInjectionsInAnEnvironmentOfTheirOwn) {
  // Set in the global table before the panel is opened, to be read later through the panel's
  // environment.
  K4Engine::LuaManager::Env()->DoString(R"lua(shared = "global")lua", "test");
  UIPanel* alpha = panels().Open("Alpha", "");
  const bridge::LuaTable& env = alpha->ScriptEnv();
  // The later injection of the same name wins (its path "" is the panel's own object).
  EXPECT_EQ(env.Get<engine::GameObject*>("marker"), &alpha->gameObject());
  EXPECT_EQ(env.Get<UIPanel*>("self"), alpha);
  EXPECT_EQ(env.Get<std::string>("shared"), "global");  // globals read through
  // The panel's script has defined OnPrepareOpen by now. Finding nothing under that name among the
  // globals shows that panels cannot overwrite each other's functions.
  EXPECT_EQ(K4Engine::LuaManager::Global().Get<std::optional<std::string>>("OnPrepareOpen"), std::nullopt);
}

TEST_F(PanelManagerTest, APanelScriptWithoutInitFailsItsSetUpAndBindsNothing) {
  engine::LogCapture log;
  UIPanel* panel = panels().Open("NoInit", "");
  // The open still returns a panel. Because its set-up stopped at the missing Init, the back key
  // function in the script was never bound, and so no note arrives below.
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(log.contains("no such function Init"));
  panels().OnKeyBackPress();
  panels().Update();
  EXPECT_TRUE(take().empty());
}

TEST_F(PanelManagerTest, ThePanelsFrameStepsRunOnlyWhileShown) {
  panels().Open("Alpha", "");
  take();
  // One step is one frame of the host, and the script's Update runs once in it. Once hidden, the
  // panel's object is inactive and a frame leaves no note.
  host->step();
  EXPECT_EQ(take(), (std::vector<std::string>{"Alpha:Update"}));
  panels().Hide("Alpha");
  host->step();
  EXPECT_TRUE(take().empty());
}

TEST_F(PanelManagerTest, F2AndEscapeReachTheBackKeyThroughTheMainComponent) {
  panels().Open("Alpha", "");
  // The keys are read by this component, so without it the queued input would not reach the panel
  // manager.
  host->rt().CreateGameObject("AppMain").AddComponent<AppMain>();
  for (engine::KeyCode key : {engine::KeyCode::F2, engine::KeyCode::Escape, engine::KeyCode::A}) {
    take();
    // Press and release are queued together, so both fall into the same frame. One step is enough
    // for the key to be read and the script to be called.
    host->rt().input().queue_key(key, true);
    host->rt().input().queue_key(key, false);
    host->step();
    std::vector<std::string> seen = take();
    // The open panel also notes its Update in each frame; that is removed so that only the back
    // key is compared. The key A is the counter-check: it must leave nothing.
    std::erase(seen, "Alpha:Update");
    if (key == engine::KeyCode::A) {
      EXPECT_TRUE(seen.empty());
    } else {
      EXPECT_EQ(seen, (std::vector<std::string>{"Alpha:OnBackKeyPressed"})) << static_cast<int>(key);
    }
  }
}

TEST_F(PanelManagerTest, SeveralBackPressesBetweenTwoFramesCountAsOne) {
  panels().Open("Alpha", "");
  host->rt().CreateGameObject("AppMain").AddComponent<AppMain>();
  take();
  // Presses from platform threads, and both keys in one frame: one back request.
  std::vector<std::thread> platform;
  // Four threads with three presses each make 12 requests, and the two keys below come on top. The
  // calls come from outside the main thread, so a press may only leave a mark there; the script
  // itself runs in step().
  for (int t = 0; t < 4; ++t)
    platform.emplace_back([] {
      for (int i = 0; i < 3; ++i) panels().OnKeyBackPress();
    });
  // Joined before the step, so that all presses are in before the frame begins and none can slip
  // into the next one.
  for (auto& p : platform) p.join();
  for (engine::KeyCode key : {engine::KeyCode::F2, engine::KeyCode::Escape}) {
    host->rt().input().queue_key(key, true);
    host->rt().input().queue_key(key, false);
  }
  host->step();
  std::vector<std::string> seen = take();
  std::erase(seen, "Alpha:Update");
  EXPECT_EQ(seen, (std::vector<std::string>{"Alpha:OnBackKeyPressed"}));
  // A second frame shows that the presses were merged and not queued up for later frames.
  host->step();
  seen = take();
  std::erase(seen, "Alpha:Update");
  EXPECT_TRUE(seen.empty());
}

}  // namespace

namespace {

// Failed checks in the script are Lua asserts, while the notes compared at the end show what the
// panel itself was told. Opening an unknown name must return nil and leave the dialog usable,
// since it is hidden and shown afterwards.
TEST_F(PanelManagerTest, ScriptsDriveThePanelsThroughTheBridge) {
  kel::test::RunLua(*K4Engine::LuaManager::Env(), R"lua(
    local K4 = host.K4Engine
    local panels = K4.UIPanelManager.Instance
    assert(K4.UIPanelConfig.E_PanelType.Modal == 1 and K4.UIPanelConfig.E_PanelType.Loading == 4)
    assert(K4.UIPanel.E_ActivityStatus.Visibled == 0 and K4.UIPanel.E_ActivityStatus.InVisible == 1)
    local p = panels:Open("Dialog", "from lua")
    assert(p.Status == K4.UIPanel.E_ActivityStatus.Visibled)
    assert(panels:IsOpen("Dialog") and panels.current == p)
    assert(p.RectTransform.parent == panels.UIRoot.ModalCanvas)
    assert(p.m_Injections.Length == 2 and p.m_Injections[1].name == "marker")
    assert(panels:Open("Nowhere", "") == nil)
    panels:Hide("Dialog")
    assert(not panels:IsOpen("Dialog"))
    panels:Show("Dialog")
    panels:CloseAll()
    assert(not panels:IsOpen("Dialog"))
  )lua");
  // Hide and Show leave no notes, so the single OnPrepareClose comes from CloseAll.
  EXPECT_EQ(take(),
            (std::vector<std::string>{"Dialog:Init", "Dialog:OnPrepareOpen(from lua)", "Dialog:OnPrepareClose"}));
}

}  // namespace
