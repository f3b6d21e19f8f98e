// The demo's game server: the verify frame carries the account (user name) and the login server's
// token (password); a token that is forged, expired or for another account is refused by closing
// the connection. Then the world, fight and shop messages of docs/demo-protocol.md, each answered
// on the same connection. A second login of one account ends its older connection.
#pragma once

#include <map>
#include <memory>
#include <mutex>

#include "frame_listener.h"
#include "game_world.h"
#include "session_token.h"

namespace kel::demo {

class GameService {
 public:
  GameService(GameWorld world, SessionKey key, ServerLog& log);
  std::unique_ptr<FrameSession> MakeSession(FrameConnection& connection);

 private:
  class Session;
  GameWorld world_;
  SessionKey key_;
  ServerLog& log_;
  std::mutex mutex_;                                // guards world_ and online_
  std::map<std::string, FrameConnection*> online_;  // account -> its live connection
};

}  // namespace kel::demo
