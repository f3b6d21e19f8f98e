// Checksums the pack tool writes into the version file: CRC-32 (zlib) and MD5 (OpenSSL).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kel::pack {

uint32_t crc32_of(std::span<const uint8_t> bytes);
// 32 lower-case hex digits.
std::string md5_hex(std::span<const uint8_t> bytes);
std::string to_hex(std::span<const uint8_t> bytes);

}  // namespace kel::pack
