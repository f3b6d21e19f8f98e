// Checks the relative paths that arrive in a remote version file before they become local paths:
// no absolute paths, no ".", ".." or empty parts, no backslashes, NUL or drive letters, nothing
// that would overwrite the device's own version file, and the joined path must stay inside the
// directory it is joined to (also through symbolic links).
#pragma once

#include <map>
#include <optional>
#include <string>

namespace kel::update {

class RelativePathGuard {
 public:
  // Empty when `relativePath` may be used below a directory; otherwise why not.
  static std::string Problem(const std::string& relativePath);
  // `root` + "/" + `relativePath` when that stays inside `root`; nullopt otherwise.
  static std::optional<std::string> JoinInside(const std::string& root, const std::string& relativePath);

  // A root resolved once (absolute, symbolic links followed), for checking many paths below it
  // with the same check as JoinInside without resolving the root again for each.
  class Root {
   public:
    explicit Root(std::string root);
    // As JoinInside(root, relativePath). Each directory below the root is resolved once; the
    // file's own name is looked at every time (a link there is followed).
    std::optional<std::string> JoinInside(const std::string& relativePath);

   private:
    std::string root_;
    std::string prefix_;  // the resolved root with a trailing "/"; empty when it cannot be resolved
    std::map<std::string, std::string> dirs_;  // relative directory -> resolved, "" -> the root
  };
  // The path with every character an address cannot carry percent-escaped ("/" kept).
  static std::string EncodeForUrl(const std::string& relativePath);
};

}  // namespace kel::update
