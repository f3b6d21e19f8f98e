// The token the login server hands a player for the game server: "ACCOUNT.EXPIRY.MAC", where MAC is
// an HMAC (libsodium crypto_auth) of "ACCOUNT.EXPIRY" under a key both servers read from one file.
// The game server needs no call to the login server and accepts tokens across its own restarts
// until they expire.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace kel::demo {

class SessionKey {
 public:
  static constexpr std::size_t kSize = 32;

  // The key in `path`; made (random, mode 0600) when the file does not exist. nullopt with
  // `error` set when it cannot be read or made, or is not kSize bytes.
  static std::optional<SessionKey> LoadOrCreate(const std::string& path, std::string& error);

  // A token for `account` valid until `expiresAt` (seconds since the epoch).
  std::string Issue(const std::string& account, std::int64_t expiresAt) const;
  // The account a token names, when its MAC is right and it has not expired at `now`.
  std::optional<std::string> Check(const std::string& token, std::int64_t now) const;

 private:
  std::array<unsigned char, kSize> key_{};
};

}  // namespace kel::demo
