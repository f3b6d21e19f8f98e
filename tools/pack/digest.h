// The CRC-32 (zlib) the pack tool writes into the version file beside each MD5 (engine/base/md5.h).
#pragma once

#include <cstdint>
#include <span>

namespace kel::pack {

uint32_t crc32_of(std::span<const uint8_t> bytes);

}  // namespace kel::pack
