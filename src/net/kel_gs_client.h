// The game-server connection: at most one live instance, started by the scripts through the
// static login, every event forwarded to the script table "KELGC2USProtocolDispather".
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "net/qn_basic_client.h"
#include "script/contract/ikel_gc2us_dispatcher.h"

class KELGSClient : public QNPackage::_AQNBasicClient {
 public:
  static constexpr const char* kDispatcherTable = "KELGC2USProtocolDispather";

  // Looks the dispatcher table up in the running interpreter; without one the callbacks fail.
  // The game server takes the account id as user name and the login token as password.
  KELGSClient(std::string ip, std::int32_t port, std::int32_t type, std::string id, std::string token);

  // The current instance, or none.
  static std::shared_ptr<KELGSClient> Instance() { return _g_instance; }
  // Logs the current instance out, makes a new one (custom message empty) and connects it.
  static void login(const std::string& ip, std::int32_t port, std::int32_t type, const std::string& id,
                    const std::string& token, const kel::net::ConnectOptions& options = {});
  using _AQNBasicClient::login;
  // Logs the current instance out and forgets it; connects nothing.
  static void Reconnect();

  void receiveMes(QNBytes _mes) override;
  void InitFail() override;
  void ConnectFail() override;
  void LoginFail() override;
  void Disconnect(QNPackage::DisconnectReason _reason) override;
  void LoginSuc(const std::optional<std::string>& _customRetMsg) override;
  bool _onInitConnection() override { return true; }

 private:
  IKELGC2USDispatcher& _dispatcher();

  static inline std::shared_ptr<KELGSClient> _g_instance;
  std::shared_ptr<IKELGC2USDispatcher> _lua_dispatcher;
};
