/*
 * Answers a verify frame by checking the name and password against the accounts and issuing a
 * token for that name. MakeSession gives each connection its own Session, which uses the service's
 * accounts, key and log by reference, so the service must outlive its sessions. Messages after the
 * handshake are only logged.
 */
#include "login_service.h"

#include <chrono>

namespace kel::demo {

class LoginService::Session : public FrameSession {
 public:
  Session(LoginService& service, FrameConnection& connection) : service_(service), connection_(connection) {}

  std::optional<BasicServer::S2C_BasicClientVerifyResult> Verify(
      const BasicServer::C2S_BasicClientVerifyInfo& info) override {
    const std::string& name = info.getUserName();
    // The name is logged only once it is known to be a plain account name.
    const std::string shown = Accounts::ValidName(name) ? name : "(not an account name)";
    if (!service_.accounts_.Check(name, info.getUserPassword())) {
      service_.log_.Line("login", "refused account " + shown + ": wrong account or password");
      return std::nullopt;
    }
    // Wall-clock seconds since the epoch, not a steady clock, so the expiry still means the same
    // after a restart or in another process. The token runs out 86400 seconds after this moment.
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    service_.log_.Line("login", "account " + name + " logged in (socket " + std::to_string(connection_.id()) + ")");
    return BasicServer::S2C_BasicClientVerifyResult(connection_.id(),
                                                    service_.key_.Issue(name, now + kTokenLifetimeSeconds));
  }

  void Message(std::uint8_t mainOrder, std::uint8_t subOrder, QNBasicProtocolPack::QNProtocolBuf&) override {
    service_.log_.Line("login", "ignored message " + std::to_string(mainOrder) + "/" + std::to_string(subOrder));
  }

 private:
  LoginService& service_;
  FrameConnection& connection_;
};

LoginService::LoginService(Accounts accounts, SessionKey key, ServerLog& log)
    : accounts_(std::move(accounts)), key_(key), log_(log) {}

std::unique_ptr<FrameSession> LoginService::MakeSession(FrameConnection& connection) {
  return std::make_unique<Session>(*this, connection);
}

}  // namespace kel::demo
