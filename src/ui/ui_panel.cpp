/*
 * Ties a panel component to its Lua script. Awake builds the environment, runs the script in it,
 * calls Init and then looks up the functions that later calls use; UnInit runs the closing
 * functions and drops the environment. Script calls made through the call helpers turn an
 * exception into a failure report, so a faulty script does not stop the engine's frame step or the
 * panel's tear-down. Update and LateUpdate reach the script only while Status is Visibled, which
 * the panel manager sets.
 */
#include "ui/ui_panel.h"

#include <exception>

#include "engine/base/logger.h"
#include "engine/object/game_object.h"
#include "engine/object/runtime.h"
#include "script/hot_patch.h"
#include "script/lua_manager.h"
#include "ui/panel_script_env.h"

namespace bridge = kel::bridge;

namespace K4Engine {

engine::RectTransform* UIPanel::RectTransform() {
  // A failed cast leaves the reference empty, so the next call tries again.
  if (!m_RectTransform) m_RectTransform = dynamic_cast<engine::RectTransform*>(&transform());
  return m_RectTransform.get();
}

void UIPanel::Awake() {
  const std::string module = "panels/" + m_LuaPanelName;
  try {
    m_ScriptEvn = kel::ui::MakePanelScriptEnv(*this, m_Injections);
    LuaManager::Instance()->DoString(module, m_LuaPanelName, &m_ScriptEvn);
    bridge::LuaFunction init = kel::ui::PanelScriptFunction(m_ScriptEvn, "Init");
    // Init is the one function a script must have; the others are optional, as call skips a
    // function that is not live.
    if (init.empty()) throw bridge::ScriptError("no such function Init");
    init.Call();
  } catch (const std::exception& e) {
    // The set-up stops here: the panel's other functions stay unbound.
    gameObject().runtime().report_failure("UIPanel " + m_LuaPanelName + ": the set-up of " + module +
                                          " failed: " + e.what());
    return;
  }
  try {
    // In a try of its own because Init has already succeeded. Functions are bound in order, so a
    // failure at OnDestroy still leaves Update and LateUpdate bound.
    bind_functions();
  } catch (const std::exception& e) {
    gameObject().runtime().report_failure("UIPanel " + m_LuaPanelName +
                                          ": reading the script's functions failed: " + e.what());
  }
}

void UIPanel::bind_functions() {
  m_LuaUpdate = kel::ui::PanelScriptFunction(m_ScriptEvn, "Update");
  m_LuaLateUpdate = kel::ui::PanelScriptFunction(m_ScriptEvn, "LateUpdate");
  m_LuaOnDestroy = kel::ui::PanelScriptFunction(m_ScriptEvn, "OnDestroy");
  m_LuaOnPrepareOpen = kel::ui::PanelScriptFunction(m_ScriptEvn, "OnPrepareOpen");
  m_OnBackKeyPressed = kel::ui::PanelScriptFunction(m_ScriptEvn, "OnBackKeyPressed");
}

void UIPanel::ReloadScript() {
  if (m_UnInited || m_ScriptEvn.empty()) return;
  const auto& env = LuaManager::Env();
  if (!env) throw bridge::ScriptError("no interpreter");
  bridge::LuaTable fresh = kel::ui::MakePanelScriptEnv(*this, m_Injections);
  // Runs in the fresh environment first; if it throws, neither m_ScriptEvn nor the held functions
  // have been touched yet.
  LuaManager::Instance()->DoString("panels/" + m_LuaPanelName, m_LuaPanelName, &fresh);
  kel::script::HotPatch(*env, m_ScriptEvn, fresh);
  // The held functions still refer to what was looked up before the patch, so they are fetched
  // again.
  bind_functions();
  call(kel::ui::PanelScriptFunction(m_ScriptEvn, "OnReload"), "OnReload");
}

void UIPanel::call(const bridge::LuaFunction& fn, const char* what) {
  if (!fn.live()) return;  // absent, or its interpreter was replaced
  try {
    fn.Call();
  } catch (const std::exception& e) {
    gameObject().runtime().report_failure("UIPanel " + m_LuaPanelName + ": " + what + " failed: " + e.what());
  }
}

void UIPanel::call(const bridge::LuaFunction& fn, const char* what, const std::string& arg) {
  if (!fn.live()) return;
  try {
    fn.Call(arg);
  } catch (const std::exception& e) {
    gameObject().runtime().report_failure("UIPanel " + m_LuaPanelName + ": " + what + " failed: " + e.what());
  }
}

void UIPanel::Init(const std::string& jsonData) {
  // Lets a later UnInit run its tear-down.
  m_UnInited = false;
  m_JsonData = jsonData;
  call(m_LuaOnPrepareOpen, "OnPrepareOpen", jsonData);
}

void UIPanel::Close() {
  bridge::LuaFunction onClose;
  try {
    // The lookup itself may throw. It is caught here so that UnInit, which calls Close, still
    // reaches OnDestroy and the resets; onClose then stays empty and the call below does nothing.
    onClose = kel::ui::PanelScriptFunction(m_ScriptEvn, "OnPrepareClose");
  } catch (const std::exception& e) {
    gameObject().runtime().report_failure("UIPanel " + m_LuaPanelName +
                                          ": looking up OnPrepareClose failed: " + e.what());
  }
  call(onClose, "OnPrepareClose");
}

void UIPanel::OnKeyBackPress() { call(m_OnBackKeyPressed, "OnBackKeyPressed"); }

void UIPanel::UnInit() {
  if (m_UnInited) return;
  // Set first: a script that closes the panel manager from its own OnDestroy must not come back here.
  m_UnInited = true;
  // Must come before the environment is reset, since Close looks OnPrepareClose up in it.
  Close();
  // Moved to a local so the function stays alive through its own call while the member is already
  // empty.
  bridge::LuaFunction onDestroy = std::move(m_LuaOnDestroy);
  m_LuaOnDestroy.reset();
  call(onDestroy, "OnDestroy");
  m_LuaUpdate.reset();
  m_LuaLateUpdate.reset();
  m_ScriptEvn.reset();
}

void UIPanel::Update() {
  if (Status == E_ActivityStatus::Visibled) call(m_LuaUpdate, "Update");
}

void UIPanel::LateUpdate() {
  if (Status == E_ActivityStatus::Visibled) call(m_LuaLateUpdate, "LateUpdate");
}

// Covers a panel destroyed without the manager's UnInit; after that one it does nothing.
void UIPanel::OnDestroy() { UnInit(); }

}  // namespace K4Engine
