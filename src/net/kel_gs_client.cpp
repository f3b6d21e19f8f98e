/*
 * Keeps one game-server connection for the scripts and turns its events into calls on a script
 * table. The static login ends the previous instance, stores the new one and only then starts it.
 * Each event gets its target through _dispatcher, so an interpreter replaced while connected is
 * picked up at the next event.
 */
#include "net/kel_gs_client.h"

#include <stdexcept>

#include "net/qn_protocol_buf.h"
#include "net/script_dispatcher.h"

KELGSClient::KELGSClient(std::string ip, std::int32_t port, std::int32_t type, std::string id, std::string token)
    : _AQNBasicClient(std::move(ip), port, type, std::move(id), std::move(token), ""),
      _lua_dispatcher(kel::net::FindScriptDispatcher<IKELGC2USDispatcher>(kDispatcherTable)) {}

void KELGSClient::login(const std::string& ip, std::int32_t port, std::int32_t type, const std::string& id,
                        const std::string& token, const kel::net::ConnectOptions& options) {
  Reconnect();
  auto client = std::make_shared<KELGSClient>(ip, port, type, id, token);
  client->setOptions(options);  // before the connection thread exists
  _g_instance = client;
  client->login();
}

void KELGSClient::Reconnect() {
  if (!_g_instance) return;
  // logout signals the threads without joining them; they hold the client themselves while they
  // run, so dropping this reference need not destroy it.
  _g_instance->logout();
  _g_instance.reset();
}

IKELGC2USDispatcher& KELGSClient::_dispatcher() {
  // A table of a replaced interpreter is fetched again from the running one.
  if (_lua_dispatcher && !_lua_dispatcher->IsAlive())
    _lua_dispatcher = kel::net::FindScriptDispatcher<IKELGC2USDispatcher>(kDispatcherTable);
  // Reached when neither the constructor nor the lookup above found a table. An exception leaving
  // receiveMes is logged by _deliverReceived, which goes on to the next message.
  if (!_lua_dispatcher)
    throw std::runtime_error(std::string("KELGSClient: the script table ") + kDispatcherTable + " is missing");
  return *_lua_dispatcher;
}

void KELGSClient::receiveMes(QNBytes _mes) { _dispatcher().ReciveMessage(messagePool()->Wrap(std::move(_mes))); }
void KELGSClient::InitFail() { _dispatcher().GS_InitFail(); }
void KELGSClient::ConnectFail() { _dispatcher().GS_ConnectFail(); }
void KELGSClient::LoginFail() { _dispatcher().GS_LoginFail(); }
void KELGSClient::Disconnect(QNPackage::DisconnectReason _reason) {
  _dispatcher().GS_DisConnect(static_cast<std::int32_t>(_reason));
}
void KELGSClient::LoginSuc(const std::optional<std::string>& _customRetMsg) {
  _dispatcher().GS_LoginSuccess(_customRetMsg);
}
