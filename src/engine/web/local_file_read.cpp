/*
 * Serves a plain file address from a descriptor it owns. Open turns the address into a path
 * through PathOf, opens the file and hands back a reader; Next then refills one buffer per call
 * until it returns an empty block. An empty optional from either static function tells the caller
 * to use another way.
 */
#include "engine/web/local_file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/base/strings.h"

namespace engine::detail {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr size_t kDefaultBlock = 16 * 1024;  // libcurl's default receive buffer

}  // namespace

std::optional<std::string> LocalFileRead::PathOf(std::string_view url) {
  constexpr std::string_view kScheme = "file://";
  if (url.size() < kScheme.size() || !ascii_istarts_with(url, kScheme)) return std::nullopt;
  std::string_view rest = url.substr(kScheme.size());
  if (ascii_istarts_with(rest, "localhost/")) rest.remove_prefix(std::string_view("localhost").size());
  if (rest.empty() || rest.front() != '/') return std::nullopt;  // another host, or none
  if (rest.find_first_of("?#") != std::string_view::npos) return std::nullopt;
  std::string path;
  path.reserve(rest.size());
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '%') {
      path += rest[i];
      continue;
    }
    // Both digits must lie inside the string. In "/a%20b" the digits 2 and 0 give 32, a space; in
    // "/a%2" the second digit is missing, so the address is not taken.
    const int hi = i + 2 < rest.size() ? hex_value(rest[i + 1]) : -1;
    const int lo = hi >= 0 ? hex_value(rest[i + 2]) : -1;
    if (lo < 0) return std::nullopt;
    const char c = static_cast<char>(hi * 16 + lo);
    if (c == '\0') return std::nullopt;  // libcurl refuses it with its own error
    path += c;
    i += 2;
  }
  return path;
}

std::optional<LocalFileRead> LocalFileRead::Open(std::string_view url, size_t block) {
  std::optional<std::string> path = PathOf(url);
  if (!path) return std::nullopt;
  const int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // The type is checked on the open descriptor, so it describes the very file that will be read. A
  // folder also opens read-only and is turned away here.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  return LocalFileRead(fd, static_cast<uint64_t>(st.st_size), std::move(*path), block ? block : kDefaultBlock);
}

LocalFileRead::LocalFileRead(int fd, uint64_t size, std::string path, size_t block)
    : fd_(fd), size_(size), path_(std::move(path)), buffer_(block) {}

LocalFileRead::LocalFileRead(LocalFileRead&& other) noexcept
    : fd_(other.fd_), size_(other.size_), path_(std::move(other.path_)), buffer_(std::move(other.buffer_)) {
  // Leaves one owner of the descriptor; otherwise both destructors would close it.
  other.fd_ = -1;
}

LocalFileRead::~LocalFileRead() {
  if (fd_ >= 0) ::close(fd_);
}

// The span points into the buffer, so the next call overwrites it. A read interrupted by a signal
// is repeated.
std::span<const uint8_t> LocalFileRead::Next(bool& failed) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
    if (n >= 0) return {buffer_.data(), static_cast<size_t>(n)};
    if (errno == EINTR) continue;
    failed = true;
    return {};
  }
}

}  // namespace engine::detail
