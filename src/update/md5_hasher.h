// Incremental MD5 over OpenSSL's EVP interface: feed bytes in pieces, read the digest as 32
// lower-case hex digits. The downloads hash what they write as it arrives.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace K4Engine {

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

  static std::string Hex(std::span<const uint8_t> bytes);

 private:
  evp_md_ctx_st* ctx_ = nullptr;
  uint64_t length_ = 0;
};

}  // namespace K4Engine
