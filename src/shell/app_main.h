// The main component: once the boot has run the entry script, it loads the main module
// "entrance/AppMain", hands control to the scripts' table "AppMain", drives the host's frame
// work (click effect, back key, panels, loader collection, the scripts' Update) and forwards
// focus changes and the application's end. One lives at a time and survives scene loads; the
// host never makes it (a scene or the scripts do).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/math.h"
#include "engine/object/component.h"
#include "engine/object/object.h"
#include "script/contract/ilua_app_main.h"

class AppMain : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "AppMain";
  std::string type_name() const override { return kTypeName; }

  // The steps that call subsystems of their own, in the order the component runs them. Each
  // subsystem fills its step where DefaultSteps() is defined as it lands; an empty step is a
  // subsystem not built yet. Tests may replace them.
  struct Steps {
    // Start: SoundManager.Init.
    std::function<void()> soundInit;
    // Frame 1: the pointer's screen position when button 0 went down; plays the ASCII click
    // effect if it lies on the UI root's loading layer (UIRoot.LoadingCanvas, UIRoot.UICamera).
    std::function<void(engine::Vector2 screenPosition)> clickEffect;
    // Frame 2: F2 went down: UIPanelManager.OnKeyBackPress (F2 acts as the back key).
    std::function<void()> panelsBackKey;
    // Frame 3: UIPanelManager.Update.
    std::function<void()> panelsUpdate;
    // Frame 4: K4Loader.CheckGarbageCollect.
    std::function<void()> loadersCollect;
    // Disable and quit 1: UIPanelManager.UnInit.
    std::function<void()> panelsUnInit;
    // Quit 2: log out KELLSClient.Instance, then KELGSClient.Instance, where they exist.
    std::function<void()> logoutLoginServer;
    std::function<void()> logoutGameServer;
    // Quit 5: LanguageHelper.UnInit.
    std::function<void()> languageUnInit;
  };
  static Steps DefaultSteps();
  static Steps& steps();

  // The one live main component (nullptr once destroyed); set at creation, never cleared.
  static AppMain* Instance() { return m_Instance.get(); }
  // False until a main component has been created; never cleared.
  static bool IsEnterGame() { return s_IsEnterGame; }
  // Tests only: back to the state at process start (no instance, IsEnterGame false).
  static void ResetForTests() {
    m_Instance.reset();
    s_IsEnterGame = false;
  }
  // The scripts' table "AppMain" as held now (nullptr when not fetched or emptied at the quit).
  const std::shared_ptr<ILua_AppMain>& HeldAppMainTable() const { return luaAppMain; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationFocus(bool focused) override;
  void OnDisable() override;
  void OnApplicationQuit() override;

 private:
  // luaAppMain, fetched from the global "AppMain" when empty (or held from an interpreter that
  // is gone); nullptr when there is no such table.
  ILua_AppMain* appMainTable();
  // Runs a call into the scripts; a failure is logged with the script's message and traceback.
  static bool callScript(const char* what, const std::function<void()>& call);

  static inline engine::Ref<AppMain> m_Instance;
  static inline bool s_IsEnterGame = false;
  std::shared_ptr<ILua_AppMain> luaAppMain;
  bool quit_ = false;  // after the quit the table stays empty
};
