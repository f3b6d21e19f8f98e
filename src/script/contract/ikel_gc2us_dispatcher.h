// The scripts' table "KELGC2USProtocolDispather": messages and events of the game-server client.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "script/bridge/stack.h"
#include "script/contract/iscript_contract.h"

namespace QNBasicProtocolPack {
class QNProtocolBuf;
}

class IKELGC2USDispatcher : public kel::contract::IScriptContract {
 public:
  // `buf` is a buffer over one received message, positioned at its first byte.
  virtual void ReciveMessage(std::shared_ptr<QNBasicProtocolPack::QNProtocolBuf> buf) = 0;
  virtual void GS_InitFail() = 0;
  // `message` is nil when the server sent none.
  virtual void GS_LoginSuccess(const std::optional<std::string>& message) = 0;
  virtual void GS_LoginFail() = 0;
  virtual void GS_ConnectFail() = 0;
  // `reason` is the connection's QNPackage.DisconnectReason (DATA_EMPTY when the server closed it,
  // READING_ERROR when reading failed); scripts written without it ignore it.
  virtual void GS_DisConnect(std::int32_t reason) = 0;
};

template <>
inline constexpr bool kel::bridge::is_script_interface_v<IKELGC2USDispatcher> = true;
template <>
struct kel::bridge::ScriptInterface<IKELGC2USDispatcher> {
  static std::shared_ptr<IKELGC2USDispatcher> From(const LuaTable& table);
};
