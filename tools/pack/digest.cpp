/*
 * Feeds the bytes to zlib in pieces of at most 1 GiB, carrying the running value, so the result
 * equals one pass.
 */
#include "pack/digest.h"

#include <zlib.h>

#include <algorithm>

namespace kel::pack {

uint32_t crc32_of(std::span<const uint8_t> bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  size_t at = 0;
  while (at < bytes.size()) {  // zlib takes 32-bit lengths
    const uInt n = static_cast<uInt>(std::min<size_t>(bytes.size() - at, 1u << 30));
    crc = crc32(crc, bytes.data() + at, n);
    at += n;
  }
  return static_cast<uint32_t>(crc);
}

}  // namespace kel::pack
