/*
 * Turns relative paths into local ones in two stages: Problem judges the text alone, and
 * Root::JoinInside then compares the resolved location with the resolved root. The static
 * JoinInside builds a Root for a single call, so both forms run the same check. A Root remembers
 * the directories it has resolved in dirs_, so its JoinInside changes state.
 */
#include "update/relative_path_guard.h"

#include <cctype>
#include <filesystem>
#include <string_view>

#include "engine/base/strings.h"

namespace kel::update {

namespace fs = std::filesystem;

std::string RelativePathGuard::Problem(const std::string& p) {
  if (p.empty()) return "the path is empty";
  if (p.find('\0') != std::string::npos) return "the path holds a NUL character";
  if (p.find('\\') != std::string::npos) return "the path holds a backslash";
  if (p.front() == '/') return "the path is absolute";
  if (p.size() >= 2 && std::isalpha(static_cast<unsigned char>(p[0])) && p[1] == ':')
    return "the path starts with a drive letter";
  // Walks the parts between slashes. The bound includes p.size() so that a trailing slash counts:
  // for "a/" begin becomes 2, the last part is empty and the path is refused.
  size_t begin = 0;
  while (begin <= p.size()) {
    size_t end = p.find('/', begin);
    if (end == std::string::npos) end = p.size();
    const std::string_view part(p.data() + begin, end - begin);
    if (part.empty()) return "the path has an empty part";
    if (part == "." || part == "..") return "the path has a '" + std::string(part) + "' part";
    begin = end + 1;
  }
  if (p == "AssetsVersion.json" || p == "AssetsVersion.json.sig") return "the path names the version file itself";
  // WebRequestDownload writes the body for "a.bytes" to "a.bytes.temp", so a listed file of that
  // name would collide with it.
  if (p.ends_with(".temp")) return "the path ends like a download's temporary file";
  return {};
}

std::optional<std::string> RelativePathGuard::JoinInside(const std::string& root, const std::string& relativePath) {
  return Root(root).JoinInside(relativePath);
}

RelativePathGuard::Root::Root(std::string root) : root_(std::move(root)) {
  std::error_code ec;
  const fs::path base = fs::weakly_canonical(fs::absolute(root_, ec), ec);
  // prefix_ stays empty on failure, and JoinInside then refuses every path.
  if (ec) return;
  const std::string b = base.generic_string();
  prefix_ = b.ends_with('/') ? b : b + "/";
}

std::optional<std::string> RelativePathGuard::Root::JoinInside(const std::string& relativePath) {
  if (prefix_.empty() || !Problem(relativePath).empty()) return std::nullopt;
  std::error_code ec;
  // The path resolved as weakly_canonical(root / relativePath) would: its directory (followed
  // through links, cached), then the name, followed when it is a link itself.
  const size_t slash = relativePath.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string() : relativePath.substr(0, slash);
  const std::string name = slash == std::string::npos ? relativePath : relativePath.substr(slash + 1);
  auto known = dirs_.find(dir);
  if (known == dirs_.end()) {
    std::string resolved = prefix_.size() > 1 ? prefix_.substr(0, prefix_.size() - 1) : prefix_;
    if (!dir.empty()) {
      resolved = fs::weakly_canonical(fs::path(prefix_) / dir, ec).generic_string();
      if (ec) return std::nullopt;
    }
    known = dirs_.emplace(dir, std::move(resolved)).first;
  }
  fs::path joined = fs::path(known->second) / name;
  if (fs::is_symlink(fs::symlink_status(joined, ec))) {
    joined = fs::weakly_canonical(joined, ec);
    if (ec) return std::nullopt;
  }
  const std::string j = joined.generic_string();
  // The trailing slash in prefix_ matters: "/data/u2/x" does not start with "/data/u/", but it
  // would pass against a bare "/data/u".
  if (j.size() <= prefix_.size() || j.compare(0, prefix_.size(), prefix_) != 0) return std::nullopt;
  // The result is built on the root as given, not on the resolved one.
  return (fs::path(root_) / relativePath).generic_string();
}

std::string RelativePathGuard::EncodeForUrl(const std::string& relativePath) {
  return engine::percent_encode(relativePath, engine::Slash::Keep);
}

}  // namespace kel::update
