// The scripts' main table "AppMain" as the main component sees it.
#pragma once

#include <cstdint>
#include <memory>

#include "script/bridge/stack.h"
#include "script/contract/iscript_contract.h"

class ILua_AppMain : public kel::contract::IScriptContract {
 public:
  virtual void Entrance() = 0;
  virtual void Update() = 0;
  virtual void OnFocus() = 0;
  virtual void OnLostFocus() = 0;
  virtual void OnApplicationQuit() = 0;
  // Declared by the contract; the host never calls them.
  virtual void OnProcessChanged(int32_t process) = 0;
  virtual void OnDescChanged(int32_t id) = 0;
};

template <>
inline constexpr bool kel::bridge::is_script_interface_v<ILua_AppMain> = true;
template <>
struct kel::bridge::ScriptInterface<ILua_AppMain> {
  static std::shared_ptr<ILua_AppMain> From(const LuaTable& table);
};
