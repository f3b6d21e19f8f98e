/*
 * Connects the engine's component callbacks to native steps and to the script table "AppMain". The
 * steps sit in one process-wide Steps object, which every callback but Awake and the focus one
 * draws on; the table is fetched through appMainTable() and called through callScript(), which
 * turns exceptions into log entries so that a failing script does not stop the frame. Awake must
 * load the module before it looks for the table, because running the module is what defines the
 * global. The quit handler drops the table and blocks further fetches.
 */
#include "shell/app_main.h"

#include <exception>

#include "ascii/ascii_effect_manager.h"
#include "assets/k4_loader.h"
#include "audio/sound_manager.h"
#include "engine/base/logger.h"
#include "engine/object/input.h"
#include "engine/object/runtime.h"
#include "engine/ui/rect_transform_utility.h"
#include "i18n/language_helper.h"
#include "net/kel_gs_client.h"
#include "net/kel_ls_client.h"
#include "script/lua_manager.h"
#include "tasks/qn_mono_task_mono.h"
#include "ui/ui_panel_manager.h"

namespace {
constexpr float kTargetFrameRate = 30;
}

AppMain::Steps AppMain::DefaultSteps() {
  Steps s;
  using K4Engine::UIPanelManager;
  s.panelsBackKey = [] { UIPanelManager::Instance()->OnKeyBackPress(); };
  s.panelsUpdate = [] { UIPanelManager::Instance()->Update(); };
  s.panelsUnInit = [] { UIPanelManager::Instance()->UnInit(); };
  s.loadersCollect = [] { K4Engine::K4Loader::CheckGarbageCollect(); };
  s.logoutLoginServer = [] {
    if (auto client = KELLSClient::Instance()) client->logout();
  };
  s.logoutGameServer = [] {
    if (auto client = KELGSClient::Instance()) client->logout();
  };
  // A press on the loading layer plays the tap effect there, in the layer's local units.
  s.clickEffect = [](engine::Vector2 screen) {
    K4Engine::UIRoot* root = UIPanelManager::Instance()->GetUIRoot();
    // Without a UI root or a loading canvas there is no layer to draw on, and the press is
    // dropped.
    engine::RectTransform* layer = root ? root->LoadingCanvas.get() : nullptr;
    if (!layer) return;
    const engine::UICamera* camera = root->UICamera.get();
    if (!engine::RectTransformUtility::RectangleContainsScreenPoint(*layer, screen, camera)) return;
    engine::Vector2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*layer, screen, camera, local)) return;
    ASCIIEffectManager::Instance()->Play(local.x, local.y, 0, 0);
  };
  s.languageUnInit = [] { LanguageHelper::UnInit(); };
  s.soundInit = [] { SoundManager::Instance()->Init(); };
  return s;
}

AppMain::Steps& AppMain::steps() {
  // Built on the first call and then shared by reference, so a step replaced by a test stays
  // replaced for later callbacks.
  static Steps s = DefaultSteps();
  return s;
}

// Returns false when the call threw. Only exceptions derived from std::exception are caught;
// others pass on to the caller.
bool AppMain::callScript(const char* what, const std::function<void()>& call) {
  try {
    call();
    return true;
  } catch (const std::exception& e) {
    const std::string line = std::string("AppMain: ") + what + " failed: " + e.what();
    if (engine::Runtime* rt = engine::Runtime::current()) {
      rt->report_failure(line);  // a step failing every frame is logged once, with its count
    } else {
      engine::log().error(line);
    }
    return false;
  }
}

ILua_AppMain* AppMain::appMainTable() {
  // This check must precede the early return below, or a table from a replaced interpreter would
  // be handed out again.
  if (luaAppMain && !luaAppMain->IsAlive()) luaAppMain.reset();  // its interpreter was replaced
  if (luaAppMain || quit_) return luaAppMain.get();
  const auto& env = K4Engine::LuaManager::Env();
  if (!env) return nullptr;
  // The result is not needed: a failed fetch, or a global that is not a table, leaves luaAppMain
  // empty, and the next call tries again.
  callScript("fetching the table AppMain", [&] {
    auto table = env->Global().Get<kel::bridge::LuaRef>("AppMain");
    if (table.type() == LUA_TTABLE)
      luaAppMain = kel::bridge::ScriptInterface<ILua_AppMain>::From(kel::bridge::LuaTable(std::move(table)));
  });
  return luaAppMain.get();
}

void AppMain::Awake() {
  s_IsEnterGame = true;
  runtime().application().targetFrameRate = static_cast<int>(kTargetFrameRate);
  m_Instance = engine::Ref<AppMain>(this);
  runtime().DontDestroyOnLoad(gameObject());
  // Added only when absent, so an object already set up with this component does not get a second
  // one.
  if (!GetComponent<QNPackage::QNMonoTaskMono>()) gameObject().AddComponent<QNPackage::QNMonoTaskMono>();
  // On failure Awake ends here without calling Entrance(), but the component stays and Update goes
  // on running the native steps.
  if (!callScript("loading the module entrance/AppMain",
                  [] { K4Engine::LuaManager::Instance()->require_ex("entrance/AppMain"); }))
    return;
  ILua_AppMain* app = appMainTable();
  if (!app) {
    engine::log().error("AppMain: the module entrance/AppMain left no global table AppMain; Entrance() is not called");
    return;
  }
  callScript("AppMain.Entrance()", [app] { app->Entrance(); });
}

void AppMain::Start() {
  if (steps().soundInit) steps().soundInit();
}

void AppMain::Update() {
  Steps& s = steps();
  engine::Input& input = runtime().input();
  // Input is handled before the panels update, so a back press has already reached them when they
  // update in the same frame.
  if (input.GetMouseButtonDown(0) && s.clickEffect) s.clickEffect(input.mousePosition());
  // F2 acts as the device's back key (the platform delivers the back key itself: Escape on a
  // desktop).
  if (input.GetKeyDown(engine::KeyCode::F2) && s.panelsBackKey) s.panelsBackKey();
  if (s.panelsUpdate) s.panelsUpdate();
  if (s.loadersCollect) s.loadersCollect();
  ILua_AppMain* app = appMainTable();
  if (!app) return;
  callScript("AppMain.Update()", [app] { app->Update(); });
}

void AppMain::OnApplicationFocus(bool focused) {
  // With no interpreter there is nothing to notify, even if a table is still cached.
  if (!K4Engine::LuaManager::Env()) return;
  ILua_AppMain* app = appMainTable();
  if (!app) return;
  if (focused) {
    callScript("AppMain.OnFocus()", [app] { app->OnFocus(); });
  } else {
    callScript("AppMain.OnLostFocus()", [app] { app->OnLostFocus(); });
  }
}

void AppMain::OnDisable() {
  // OnApplicationQuit runs the same step, so whatever fills it must bear being called more than
  // once.
  if (steps().panelsUnInit) steps().panelsUnInit();
}

void AppMain::OnApplicationQuit() {
  Steps& s = steps();
  if (s.panelsUnInit) s.panelsUnInit();
  if (s.logoutLoginServer) s.logoutLoginServer();
  if (s.logoutGameServer) s.logoutGameServer();
  // The scripts hear of the quit while their table is still held and before the language helper is
  // shut down.
  if (ILua_AppMain* app = appMainTable())
    callScript("AppMain.OnApplicationQuit()", [app] { app->OnApplicationQuit(); });
  luaAppMain.reset();
  // From here on appMainTable() returns nullptr, so a late callback cannot fetch the table again.
  quit_ = true;
  if (s.languageUnInit) s.languageUnInit();
}
