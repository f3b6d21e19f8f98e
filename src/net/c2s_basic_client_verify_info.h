// The handshake's first frame, client to server: client type, user name, password (the login
// token for the game server) and a custom message. It travels as a bare body, without orders.
#pragma once

#include <string>

#include "net/protocol_message.h"

namespace BasicServer {

class C2S_BasicClientVerifyInfo : public kel::net::ProtocolMessage {
 public:
  C2S_BasicClientVerifyInfo() = default;
  C2S_BasicClientVerifyInfo(std::int32_t clientType, std::string userName, std::string userPassword,
                            std::string customMsg);

  std::uint8_t getMainOrder() const override { return 0; }
  std::uint8_t getSubOrder() const override { return 0; }
  std::int32_t GetBufSize() const override;
  void PutUnzipBuf(QNBasicProtocolPack::QNProtocolBuf& _buf) const override;
  void ReadUnzipBuf(QNBasicProtocolPack::QNProtocolBuf& _buf) override;

  std::int32_t getClientType() const { return clientType; }
  void setClientType(std::int32_t v) { clientType = v; }
  const std::string& getUserName() const { return userName; }
  void setUserName(std::string v) { userName = std::move(v); }
  const std::string& getUserPassword() const { return userPassword; }
  void setUserPassword(std::string v) { userPassword = std::move(v); }
  const std::string& getCustomMsg() const { return customMsg; }
  void setCustomMsg(std::string v) { customMsg = std::move(v); }

 private:
  std::int32_t clientType = 0;
  std::string userName;
  std::string userPassword;
  std::string customMsg;
};

}  // namespace BasicServer
