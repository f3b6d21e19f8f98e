// A "file://" GET served by reading the file itself, so that reading a packaged file does not load
// libcurl. Only the plain form is taken (no host but "localhost", no query or fragment, a regular
// file that opens); anything else is left to libcurl, which gives its own answer and errors.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::detail {

class LocalFileRead {
 public:
  // The file of `url` opened for reading in blocks of `block` bytes (libcurl's 16 KiB for 0), or
  // none when the address is not of the plain form or the file is no regular file that opens.
  static std::optional<LocalFileRead> Open(std::string_view url, size_t block);
  // The path an address of the plain form names ("file:///a%20b" -> "/a b"); none otherwise.
  static std::optional<std::string> PathOf(std::string_view url);

  LocalFileRead(LocalFileRead&& other) noexcept;
  LocalFileRead& operator=(LocalFileRead&&) = delete;
  LocalFileRead(const LocalFileRead&) = delete;
  ~LocalFileRead();

  uint64_t size() const { return size_; }
  const std::string& path() const { return path_; }
  // The next block; empty at the end. Sets `failed` (and returns empty) when reading fails.
  std::span<const uint8_t> Next(bool& failed);

 private:
  LocalFileRead(int fd, uint64_t size, std::string path, size_t block);

  int fd_ = -1;
  uint64_t size_ = 0;
  std::string path_;
  std::vector<uint8_t> buffer_;
};

}  // namespace engine::detail
