/*
 * Computes the CRC-32 and MD5 of a byte range held in memory; to_hex is the shared step that turns
 * raw bytes into text.
 */
#include "pack/digest.h"

#include <openssl/evp.h>
#include <zlib.h>

#include <stdexcept>

namespace kel::pack {

uint32_t crc32_of(std::span<const uint8_t> bytes) {
  // This call returns zlib's starting value, which is also the result for empty input.
  uLong crc = crc32(0L, Z_NULL, 0);
  size_t at = 0;
  while (at < bytes.size()) {  // zlib takes 32-bit lengths
    // Pieces are at most 1 GiB: 2.5 GiB takes three calls, each continuing from the previous crc.
    const uInt n = static_cast<uInt>(std::min<size_t>(bytes.size() - at, 1u << 30));
    crc = crc32(crc, bytes.data() + at, n);
    at += n;
  }
  return static_cast<uint32_t>(crc);
}

std::string md5_hex(std::span<const uint8_t> bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_md5(), nullptr) != 1) {
    throw std::runtime_error("MD5 digest failed");
  }
  return to_hex({digest, len});
}

std::string to_hex(std::span<const uint8_t> bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

}  // namespace kel::pack
