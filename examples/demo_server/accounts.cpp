/*
 * Keeps login names with their Argon2 password hashes, read from a text file of one "name hash"
 * pair per row. Line produces such a row from a password, Load parses the rows into a map, and
 * Check verifies a login against that map. Load and Line each start libsodium before doing
 * anything else, and both apply ValidName, so a name Line accepts also loads.
 */
#include "accounts.h"

#include <sodium.h>

#include <cctype>
#include <fstream>
#include <sstream>

namespace kel::demo {

bool Accounts::ValidName(const std::string& name) {
  if (name.empty() || name.size() > 32) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

std::optional<Accounts> Accounts::Load(const std::string& path, std::string& error) {
  // sodium_init returns 1 when the library is already running, so only a negative result is a
  // failure and repeated calls are fine.
  if (sodium_init() < 0) {
    error = "libsodium could not start";
    return std::nullopt;
  }
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the accounts file " + path;
    return std::nullopt;
  }
  Accounts accounts;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    // Files with CRLF line ends would otherwise leave a carriage return on blank lines, which
    // would then fail as malformed.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, hash, rest;
    fields >> name >> hash >> rest;
    const auto where = path + ":" + std::to_string(number) + ": ";
    // One bad row rejects the whole load. A third field lands in rest, so "bob $argon2... x" is
    // refused.
    if (!ValidName(name) || hash.rfind("$argon2", 0) != 0 || !rest.empty()) {
      error = where + "expected NAME HASH (make the line with: kel-demo-server hash-password NAME)";
      return std::nullopt;
    }
    // emplace leaves an existing entry alone and reports false, which exposes the duplicate.
    if (!accounts.hashes_.emplace(name, hash).second) {
      error = where + "the account " + name + " is listed twice";
      return std::nullopt;
    }
  }
  return accounts;
}

std::optional<std::string> Accounts::Line(const std::string& name, const std::string& password, std::string& error,
                                          Cost cost) {
  if (sodium_init() < 0) {
    error = "libsodium could not start";
    return std::nullopt;
  }
  if (!ValidName(name)) {
    error = "an account name is 1 to 32 of A-Z, a-z, 0-9, _ and -";
    return std::nullopt;
  }
  char hash[crypto_pwhash_STRBYTES];
  const bool minimal = cost == Cost::Minimal;
  if (crypto_pwhash_str(hash, password.data(), password.size(),
                        minimal ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        minimal ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    error = "out of memory while hashing the password";
    return std::nullopt;
  }
  return name + " " + hash;
}

bool Accounts::Check(const std::string& name, const std::string& password) const {
  const auto it = hashes_.find(name);
  if (it == hashes_.end()) {
    // Hash anyway, so an unknown name takes as long as a wrong password.
    char scratch[crypto_pwhash_STRBYTES];
    [[maybe_unused]] const int ignored =
        crypto_pwhash_str(scratch, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE);
    return false;
  }
  // The stored string carries its own salt and cost settings, so rows hashed at either Cost verify
  // here.
  return crypto_pwhash_str_verify(it->second.c_str(), password.data(), password.size()) == 0;
}

}  // namespace kel::demo
