// The scripts' table "K4Button": clicks, long presses and help requests of buttons and toggles.
#pragma once

#include <cstdint>
#include <memory>

#include "script/bridge/stack.h"
#include "script/contract/iscript_contract.h"

class ILua_K4Button : public kel::contract::IScriptContract {
 public:
  virtual void OnClick(int32_t id) = 0;
  virtual void OnLongPressed(int32_t id) = 0;
  virtual void OpenHelpPanel(int32_t id) = 0;
};

template <>
inline constexpr bool kel::bridge::is_script_interface_v<ILua_K4Button> = true;
template <>
struct kel::bridge::ScriptInterface<ILua_K4Button> {
  static std::shared_ptr<ILua_K4Button> From(const LuaTable& table);
};
