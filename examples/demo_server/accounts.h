// The login server's accounts: a text file of "NAME HASH" lines, HASH being libsodium's password
// hash string (crypto_pwhash_str), so the file never holds a password. Blank lines and lines
// starting with "#" are skipped. Names are 1 to 32 of A-Z, a-z, 0-9, "_" and "-".
#pragma once

#include <map>
#include <optional>
#include <string>

namespace kel::demo {

class Accounts {
 public:
  // nullopt with `error` naming the file and line when it cannot be read or a line is malformed.
  static std::optional<Accounts> Load(const std::string& path, std::string& error);
  // How much work a password hash takes: Interactive for real accounts; Minimal only where the
  // hash guards nothing (test accounts), to keep tests quick.
  enum class Cost { Interactive, Minimal };
  // The line to add to the file for `name` with `password` (the `hash-password` command).
  static std::optional<std::string> Line(const std::string& name, const std::string& password, std::string& error,
                                         Cost cost = Cost::Interactive);
  static bool ValidName(const std::string& name);

  // True when `name` exists and `password` is its password. Takes a tenth of a second or so by
  // design (the hash is slow), the same for an unknown name.
  bool Check(const std::string& name, const std::string& password) const;
  std::size_t size() const { return hashes_.size(); }

 private:
  std::map<std::string, std::string> hashes_;
};

}  // namespace kel::demo
