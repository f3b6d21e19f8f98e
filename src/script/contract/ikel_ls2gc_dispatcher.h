// The scripts' table "KELGC2LSProtocolDispather": messages and events of the login-server client.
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

class IKELLS2GCDispatcher : public kel::contract::IScriptContract {
 public:
  // `buf` is a buffer over one received message, positioned at its first byte.
  virtual void ReciveMessage(std::shared_ptr<QNBasicProtocolPack::QNProtocolBuf> buf) = 0;
  virtual void LS_InitFail() = 0;
  // `message` is nil when the server sent none.
  virtual void LS_LoginSuccess(const std::optional<std::string>& message) = 0;
  virtual void LS_LoginFail() = 0;
  virtual void LS_ConnectFail() = 0;
  // `reason` is the connection's QNPackage.DisconnectReason (DATA_EMPTY when the server closed it,
  // READING_ERROR when reading failed); scripts written without it ignore it.
  virtual void LS_DisConnect(std::int32_t reason) = 0;
};

template <>
inline constexpr bool kel::bridge::is_script_interface_v<IKELLS2GCDispatcher> = true;
template <>
struct kel::bridge::ScriptInterface<IKELLS2GCDispatcher> {
  static std::shared_ptr<IKELLS2GCDispatcher> From(const LuaTable& table);
};
