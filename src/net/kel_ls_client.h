// The login-server connection: at most one live instance, started by the scripts through the
// static login, every event forwarded to the script table "KELGC2LSProtocolDispather".
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "net/qn_basic_client.h"
#include "script/contract/ikel_ls2gc_dispatcher.h"

class KELLSClient : public QNPackage::_AQNBasicClient {
 public:
  static constexpr const char* kDispatcherTable = "KELGC2LSProtocolDispather";

  // Looks the dispatcher table up in the running interpreter; without one the callbacks fail.
  KELLSClient(std::string _connectIp, std::int32_t _port, std::int32_t _clientType, std::string _userName,
              std::string _password, std::string _customMsg);

  // The current instance, or none.
  static std::shared_ptr<KELLSClient> Instance() { return _g_instance; }
  // Logs the current instance out, makes a new one with these values and connects it.
  static void login(const std::string& _connectIp, std::int32_t _port, std::int32_t _clientType,
                    const std::string& _userName, const std::string& _password, const std::string& _customMsg,
                    const kel::net::ConnectOptions& options = {});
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
  IKELLS2GCDispatcher& _dispatcher();

  static inline std::shared_ptr<KELLSClient> _g_instance;
  std::shared_ptr<IKELLS2GCDispatcher> _lua_dispatcher;
};
