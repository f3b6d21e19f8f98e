// The demo's login server: the verify frame carries an account name and its password; a right
// pair is answered with a session token for the game server (the verify result's message), a
// wrong one by closing the connection unanswered. Nothing is exchanged after the handshake.
#pragma once

#include <memory>

#include "accounts.h"
#include "frame_listener.h"
#include "session_token.h"

namespace kel::demo {

class LoginService {
 public:
  static constexpr std::int64_t kTokenLifetimeSeconds = 24 * 3600;

  LoginService(Accounts accounts, SessionKey key, ServerLog& log);
  std::unique_ptr<FrameSession> MakeSession(FrameConnection& connection);

 private:
  class Session;
  Accounts accounts_;
  SessionKey key_;
  ServerLog& log_;
};

}  // namespace kel::demo
