/*
 * Keeps a signing key in a file and uses it to make and verify expiring tokens. LoadOrCreate comes
 * first: it starts libsodium and fills the key that Issue signs with and Check verifies with.
 * Neither of those changes the key or records tokens, so a token checks out wherever the same key
 * bytes are loaded.
 */
#include "session_token.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kel::demo {
namespace {

std::string Hex(const unsigned char* bytes, std::size_t n) {
  // sodium_bin2hex also writes a terminating null, so 32 bytes need 65 characters; pop_back then
  // leaves 64.
  std::string out(n * 2 + 1, '\0');
  sodium_bin2hex(out.data(), out.size(), bytes, n);
  out.pop_back();
  return out;
}

}  // namespace

std::optional<SessionKey> SessionKey::LoadOrCreate(const std::string& path, std::string& error) {
  if (sodium_init() < 0) {
    error = "libsodium could not start";
    return std::nullopt;
  }
  SessionKey key;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    // O_EXCL: two servers starting at once agree on the first one's key.
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      randombytes_buf(key.key_.data(), key.key_.size());
      const bool written =
          ::write(fd, key.key_.data(), key.key_.size()) == static_cast<ssize_t>(kSize) && ::fsync(fd) == 0;
      ::close(fd);
      if (!written) {
        error = "cannot write the session key " + path + ": " + std::strerror(errno);
        ::unlink(path.c_str());
        return std::nullopt;
      }
      return key;
    }
    // Another process created the file after the first open failed, so its key is read below.
    if (errno == EEXIST) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) {
    error = "cannot open the session key " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  unsigned char extra = 0;
  const ssize_t n = ::read(fd, key.key_.data(), key.key_.size());
  // Tries for one byte past the key: a 33-byte file gives 1 here and is refused, while an exact
  // one gives 0.
  const ssize_t more = n == static_cast<ssize_t>(kSize) ? ::read(fd, &extra, 1) : 0;
  ::close(fd);
  if (n != static_cast<ssize_t>(kSize) || more != 0) {
    error = "the session key " + path + " is not " + std::to_string(kSize) + " bytes";
    return std::nullopt;
  }
  return key;
}

std::string SessionKey::Issue(const std::string& account, std::int64_t expiresAt) const {
  const std::string body = account + "." + std::to_string(expiresAt);
  unsigned char mac[crypto_auth_BYTES];
  crypto_auth(mac, reinterpret_cast<const unsigned char*>(body.data()), body.size(), key_.data());
  return body + "." + Hex(mac, sizeof mac);
}

std::optional<std::string> SessionKey::Check(const std::string& token, std::int64_t now) const {
  const auto macDot = token.rfind('.');
  if (macDot == std::string::npos || macDot == 0) return std::nullopt;
  const std::string body = token.substr(0, macDot);
  const std::string macHex = token.substr(macDot + 1);
  unsigned char mac[crypto_auth_BYTES];
  std::size_t macLen = 0;
  if (macHex.size() != 2 * sizeof mac ||
      sodium_hex2bin(mac, sizeof mac, macHex.data(), macHex.size(), nullptr, &macLen, nullptr) != 0 ||
      macLen != sizeof mac)
    return std::nullopt;
  // The MAC is verified before the expiry is parsed, so only text signed with this key gets that
  // far.
  if (crypto_auth_verify(mac, reinterpret_cast<const unsigned char*>(body.data()), body.size(), key_.data()) != 0)
    return std::nullopt;
  // Searching from the right lets an account contain dots: "a.b.1700" splits into "a.b" and
  // "1700".
  const auto expiryDot = body.rfind('.');
  if (expiryDot == std::string::npos || expiryDot == 0) return std::nullopt;
  std::int64_t expiresAt = 0;
  try {
    expiresAt = std::stoll(body.substr(expiryDot + 1));
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // The expiry second itself is already too late: with 1700, a token passes at 1699 and fails at
  // 1700.
  if (now >= expiresAt) return std::nullopt;
  return body.substr(0, expiryDot);
}

}  // namespace kel::demo
