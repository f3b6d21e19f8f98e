// The component on the root of every panel template. When the panel is made (its template
// copied) it builds the panel's own script environment, runs the panel's script "panels/" +
// m_LuaPanelName in it, calls its "Init" and keeps its frame and event functions; later it calls
// them at the set points of the panel's life. Status and activity are the panel manager's
// business.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/enum_names.h"
#include "engine/object/component.h"
#include "engine/ui/rect_transform.h"
#include "script/bridge/bridge.h"
#include "ui/ui_injection.h"

namespace K4Engine {

class UIPanel : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "K4Engine.UIPanel";
  std::string type_name() const override { return kTypeName; }

  // Note that the shown state is 0.
  enum class E_ActivityStatus : int32_t { Visibled = 0, InVisible = 1 };

  E_ActivityStatus Status = E_ActivityStatus::InVisible;
  // The panel object's rectangle transform (fetched on first use and kept); nullptr when the
  // object has none.
  engine::RectTransform* RectTransform();

  // Set in the template: names the panel's script ("panels/" + this).
  std::string m_LuaPanelName;
  std::vector<UIInjection> m_Injections;

  const std::string& JsonData() const { return m_JsonData; }
  bool UnInited() const { return m_UnInited; }
  // The script environment (empty before the set-up and after UnInit).
  const kel::bridge::LuaTable& ScriptEnv() const { return m_ScriptEvn; }

  // A new open: keeps the data and calls the script's "OnPrepareOpen"(jsonData) if it has one.
  void Init(const std::string& jsonData);
  // Calls the script's "OnPrepareClose", looked up afresh, if it has one.
  void Close();
  // Calls the script's "OnBackKeyPressed" if it has one.
  void OnKeyBackPress();
  // Runs the panel's script again after it was edited (live reload): the new chunk runs in a new
  // environment that is then patched into the panel's own (hot_patch.h: new functions in, data
  // kept), the held functions are looked up again and the script's "OnReload" is called if it has
  // one. Throws bridge::ScriptError, the old code still in place, when the new text fails.
  void ReloadScript();
  // The tear-down, once: "OnPrepareClose", then "OnDestroy"; the script functions and the
  // environment are dropped. Later calls do nothing.
  virtual void UnInit();

  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  // Looks up the held frame and event functions in the environment.
  void bind_functions();
  // Calls a held script function; a failure is logged with the panel's name, never thrown.
  void call(const kel::bridge::LuaFunction& fn, const char* what);
  void call(const kel::bridge::LuaFunction& fn, const char* what, const std::string& arg);

  engine::Ref<engine::RectTransform> m_RectTransform;
  std::string m_JsonData;
  kel::bridge::LuaTable m_ScriptEvn;
  kel::bridge::LuaFunction m_LuaUpdate;
  kel::bridge::LuaFunction m_LuaLateUpdate;
  kel::bridge::LuaFunction m_LuaOnDestroy;
  kel::bridge::LuaFunction m_LuaOnPrepareOpen;
  kel::bridge::LuaFunction m_OnBackKeyPressed;
  bool m_UnInited = false;
};

}  // namespace K4Engine

template <>
struct engine::EnumNames<K4Engine::UIPanel::E_ActivityStatus> {
  using E = K4Engine::UIPanel::E_ActivityStatus;
  static constexpr std::string_view type_name = "E_ActivityStatus";
  static constexpr engine::EnumName<E> values[] = {{"Visibled", E::Visibled}, {"InVisible", E::InVisible}};
};
