// A script table managing ASCII objects on UI text labels. Declared by the contract; no host
// component calls it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/component.h"
#include "script/bridge/stack.h"
#include "script/contract/iscript_contract.h"

class IUIASCIIObjectManager : public kel::contract::IScriptContract {
 public:
  // `tmp` is the text label, `name` the motion names, then the clip, the loop flag and the
  // grid's columns and rows.
  virtual void Add(engine::Component* tmp, const std::vector<std::string>& name, const std::string& clipName, bool loop,
                   int32_t xAmount, int32_t yAmount) = 0;
  virtual void Remove(engine::Component* tmp) = 0;
};

template <>
inline constexpr bool kel::bridge::is_script_interface_v<IUIASCIIObjectManager> = true;
template <>
struct kel::bridge::ScriptInterface<IUIASCIIObjectManager> {
  static std::shared_ptr<IUIASCIIObjectManager> From(const LuaTable& table);
};
