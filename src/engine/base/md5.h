// MD5 over OpenSSL's EVP interface, as 32 lower-case hex digits: of bytes in memory, of a file read
// in blocks, or fed in pieces (the downloads hash what they write as it arrives).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace engine {

class Md5Hasher {
 public:
  Md5Hasher();
  ~Md5Hasher();
  Md5Hasher(const Md5Hasher&) = delete;
  Md5Hasher& operator=(const Md5Hasher&) = delete;

  // Throws std::runtime_error when OpenSSL fails.
  void Update(std::span<const uint8_t> bytes);
  void Update(std::string_view text) { Update({reinterpret_cast<const uint8_t*>(text.data()), text.size()}); }
  // The digest of everything fed since the last reset; the hasher starts again afterwards.
  std::string HexDigest();
  void Reset();
  uint64_t length() const { return length_; }

 private:
  evp_md_ctx_st* ctx_ = nullptr;
  uint64_t length_ = 0;
};

std::string md5_hex(std::span<const uint8_t> bytes);
inline std::string md5_hex(std::string_view bytes) {
  return md5_hex({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
}
// The digest of the file's bytes, read 64 KiB at a time; nullopt when `path` is not a regular
// file. Throws std::runtime_error when it exists but cannot be read.
std::optional<std::string> md5_hex_of_file(const std::string& path);

}  // namespace engine
