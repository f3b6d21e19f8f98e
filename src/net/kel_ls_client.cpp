/*
 * Runs the login-server connection as a single replaceable instance and relays its events to a
 * script table. A new login first logs the old client out, then hands the options over and starts
 * the connection, in that order because options are refused once a login has begun. The table is
 * looked up at construction and again when its interpreter is gone.
 */
#include "net/kel_ls_client.h"

#include <stdexcept>

#include "net/qn_protocol_buf.h"
#include "net/script_dispatcher.h"

KELLSClient::KELLSClient(std::string _connectIp, std::int32_t _port, std::int32_t _clientType, std::string _userName,
                         std::string _password, std::string _customMsg)
    : _AQNBasicClient(std::move(_connectIp), _port, _clientType, std::move(_userName), std::move(_password),
                      std::move(_customMsg)),
      _lua_dispatcher(kel::net::FindScriptDispatcher<IKELLS2GCDispatcher>(kDispatcherTable)) {}

void KELLSClient::login(const std::string& _connectIp, std::int32_t _port, std::int32_t _clientType,
                        const std::string& _userName, const std::string& _password, const std::string& _customMsg,
                        const kel::net::ConnectOptions& options) {
  Reconnect();
  // Shared ownership is required: the base login logs an error and connects nothing for a client
  // that no shared_ptr owns.
  auto client = std::make_shared<KELLSClient>(_connectIp, _port, _clientType, _userName, _password, _customMsg);
  client->setOptions(options);  // before the connection thread exists
  _g_instance = client;
  client->login();
}

void KELLSClient::Reconnect() {
  if (!_g_instance) return;
  // The old client is marked as logged out before it is forgotten, so messages still queued in it
  // are not delivered beside those of its successor.
  _g_instance->logout();
  _g_instance.reset();
}

IKELLS2GCDispatcher& KELLSClient::_dispatcher() {
  // A table of a replaced interpreter is fetched again from the running one.
  if (_lua_dispatcher && !_lua_dispatcher->IsAlive())
    _lua_dispatcher = kel::net::FindScriptDispatcher<IKELLS2GCDispatcher>(kDispatcherTable);
  if (!_lua_dispatcher)
    throw std::runtime_error(std::string("KELLSClient: the script table ") + kDispatcherTable + " is missing");
  return *_lua_dispatcher;
}

void KELLSClient::receiveMes(QNBytes _mes) { _dispatcher().ReciveMessage(messagePool()->Wrap(std::move(_mes))); }
void KELLSClient::InitFail() { _dispatcher().LS_InitFail(); }
void KELLSClient::ConnectFail() { _dispatcher().LS_ConnectFail(); }
void KELLSClient::LoginFail() { _dispatcher().LS_LoginFail(); }
void KELLSClient::Disconnect(QNPackage::DisconnectReason _reason) {
  // Scripts get the plain number: a stream the server ended arrives as 1, DATA_EMPTY.
  _dispatcher().LS_DisConnect(static_cast<std::int32_t>(_reason));
}
void KELLSClient::LoginSuc(const std::optional<std::string>& _customRetMsg) {
  _dispatcher().LS_LoginSuccess(_customRetMsg);
}
