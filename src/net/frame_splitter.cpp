/*
 * Holds received bytes in one growing buffer until the header's split templates can cut whole
 * frames from it. Bytes enter through prepare and commit, which let a reader write straight into
 * the buffer, or through append, which copies. A span from prepare must be filled before the next
 * prepare or split, since either may move the bytes.
 */
#include "net/frame_splitter.h"

#include <algorithm>

namespace kel::net {

FrameSplitter::FrameSplitter(std::size_t initialCapacity, std::int32_t maxFrameSize, std::size_t maxRead)
    : _m_iCapacity(std::max<std::size_t>(initialCapacity, 8)),
      _m_iMaxFrameSize(std::max<std::int32_t>(maxFrameSize, 0)),
      _m_iMaxRead(std::max<std::size_t>(maxRead, 1)) {
  _m_bBuf = std::make_unique_for_overwrite<std::uint8_t[]>(_m_iCapacity);
}

std::span<std::uint8_t> FrameSplitter::prepare(std::size_t want) {
  want = std::min(want, _m_iMaxRead);
  if (_m_iCapacity - _m_iCount < want) {
    // Never more than an incomplete frame (at most cap + 3 bytes) and one read need.
    const std::size_t bound = static_cast<std::size_t>(_m_iMaxFrameSize) + 4 + _m_iMaxRead;
    // Doubling stops at bound, but the request itself is met: capacity 8 with 6 bytes buffered and
    // 4 wanted gives max(10, 16) = 16.
    const std::size_t next = std::max(_m_iCount + want, std::min(_m_iCapacity * 2, bound));
    auto grown = std::make_unique_for_overwrite<std::uint8_t[]>(next);
    std::memcpy(grown.get(), _m_bBuf.get(), _m_iCount);
    _m_bBuf = std::move(grown);
    _m_iCapacity = next;
  }
  return {_m_bBuf.get() + _m_iCount, want};
}

void FrameSplitter::append(std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    auto room = prepare(bytes.size());
    std::memcpy(room.data(), bytes.data(), room.size());
    commit(room.size());
    bytes = bytes.subspan(room.size());
  }
}

// Bytes 00 00 01 02 give 258; a first byte of 0x80 or more gives a negative length, which is
// refused.
std::int32_t FrameSplitter::_lengthAt(std::size_t off) const {
  const std::uint8_t* p = _m_bBuf.get() + off;
  const auto len =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
                                static_cast<std::uint32_t>(p[2]) << 8 | p[3]);
  if (len < 0 || len > _m_iMaxFrameSize)
    throw FrameError("frame length " + std::to_string(len) + " is outside 0.." + std::to_string(_m_iMaxFrameSize));
  return len;
}

void FrameSplitter::_compact(std::size_t off) {
  if (off == 0) return;
  const std::size_t rest = _m_iCount - off;
  // Source and target may overlap, which memcpy does not allow.
  if (rest > 0) std::memmove(_m_bBuf.get(), _m_bBuf.get() + off, rest);
  _m_iCount = rest;
}

}  // namespace kel::net
