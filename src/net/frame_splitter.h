// Splits a byte stream into frames of a 32-bit big-endian length and that many bytes. Owns the
// accumulation buffer; knows nothing about sockets or threads. A length that is negative or
// above the frame-size cap fails the stream as soon as its four bytes are in, before anything
// of that size is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

#include "net/qn_protocol_common.h"

namespace kel::net {

class FrameError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FrameSplitter {
 public:
  static constexpr std::int32_t kDefaultMaxFrameSize = 16 * 1024 * 1024;

  // `initialCapacity` bytes to start with; reads of up to `maxRead` bytes at a time.
  FrameSplitter(std::size_t initialCapacity, std::int32_t maxFrameSize, std::size_t maxRead);

  // Room for `want` more bytes at the end of what is buffered (want <= maxRead). The buffer grows
  // to hold at most one whole frame plus one read.
  std::span<std::uint8_t> prepare(std::size_t want);
  // `n` bytes were written into the room prepare gave.
  void commit(std::size_t n) { _m_iCount += n; }
  // prepare + copy + commit, in pieces of at most maxRead bytes.
  void append(std::span<const std::uint8_t> bytes);

  // Hands every complete frame's body, in order, to `onFrame(QNBytes&&)`, then moves the bytes
  // of an incomplete frame to the front. Throws FrameError for a length out of bounds.
  template <class OnFrame>
  void split(OnFrame&& onFrame) {
    splitViews(
        [&](std::span<const std::uint8_t> body) { onFrame(QNBasicProtocolPack::QNBytes(body.begin(), body.end())); });
  }
  // The same with each body as a view into the buffer, valid during the call (the caller chooses
  // where the bytes go).
  template <class OnFrame>
  void splitViews(OnFrame&& onFrame) {
    std::size_t off = 0;
    const std::uint8_t* data = _m_bBuf.get();
    while (off + 4 <= _m_iCount) {
      const std::int32_t len = _lengthAt(off);
      if (off + 4 + static_cast<std::size_t>(len) > _m_iCount) break;
      onFrame(std::span<const std::uint8_t>(data + off + 4, static_cast<std::size_t>(len)));
      off += 4 + static_cast<std::size_t>(len);
    }
    _compact(off);
  }

  std::size_t buffered() const { return _m_iCount; }
  std::size_t capacity() const { return _m_iCapacity; }
  std::int32_t maxFrameSize() const { return _m_iMaxFrameSize; }

 private:
  std::int32_t _lengthAt(std::size_t off) const;
  void _compact(std::size_t off);

  std::unique_ptr<std::uint8_t[]> _m_bBuf;
  std::size_t _m_iCapacity;
  std::size_t _m_iCount = 0;
  const std::int32_t _m_iMaxFrameSize;
  const std::size_t _m_iMaxRead;
};

}  // namespace kel::net
