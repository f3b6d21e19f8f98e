// The scripts' table "php": purchases the billing service completed outside a payment call.
#pragma once

#include <memory>
#include <string>

#include "script/bridge/stack.h"
#include "script/contract/iscript_contract.h"

class ILua_PHP : public kel::contract::IScriptContract {
 public:
  virtual void DoRecharge(const std::string& productId, const std::string& token, const std::string& signature,
                          const std::string& signData) = 0;
};

template <>
inline constexpr bool kel::bridge::is_script_interface_v<ILua_PHP> = true;
template <>
struct kel::bridge::ScriptInterface<ILua_PHP> {
  static std::shared_ptr<ILua_PHP> From(const LuaTable& table);
};
