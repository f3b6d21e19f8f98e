// The handshake's answer, server to client: the socket id the server gives this connection and
// a custom message (none when the server sent only the id). A bare body, without orders.
#pragma once

#include <optional>
#include <string>

#include "net/protocol_message.h"

namespace BasicServer {

class S2C_BasicClientVerifyResult : public kel::net::ProtocolMessage {
 public:
  S2C_BasicClientVerifyResult() = default;
  S2C_BasicClientVerifyResult(std::int64_t socketID, std::optional<std::string> customRetMsg);

  std::uint8_t getMainOrder() const override { return 0; }
  std::uint8_t getSubOrder() const override { return 0; }
  std::int32_t GetBufSize() const override;
  void PutUnzipBuf(QNBasicProtocolPack::QNProtocolBuf& _buf) const override;
  void ReadUnzipBuf(QNBasicProtocolPack::QNProtocolBuf& _buf) override;

  std::int64_t getSocketID() const { return socketID; }
  void setSocketID(std::int64_t v) { socketID = v; }
  const std::optional<std::string>& getCustomRetMsg() const { return customRetMsg; }
  void setCustomRetMsg(std::optional<std::string> v) { customRetMsg = std::move(v); }

 private:
  std::int64_t socketID = 0;
  std::optional<std::string> customRetMsg = std::string();
};

}  // namespace BasicServer
