/*
 * Implements the buffer operations that are not inline in the header: block reads, float and block
 * writes, the slower string path and the errors. Each write checks its whole room before touching
 * a byte, then copies at the shared position and advances it.
 */
#include "net/qn_protocol_buf.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>

#include "net/protocol_error.h"

namespace QNBasicProtocolPack {

const QNUtf8Encoding QNProtocolBuf::g_EncodingObj{};

std::unique_ptr<QNProtocolBuf> QNProtocolBuf::allocate(std::int32_t _bufSize) {
  if (_bufSize <= 0) return nullptr;
  return std::make_unique<QNProtocolBuf>(QNBytes(static_cast<std::size_t>(_bufSize), 0));
}

void QNProtocolBuf::discard() {
  // With no array, later reads see an empty span and later writes raise an error.
  _m_bBuf.reset();
  _m_iReadPos = 0;
}

void QNProtocolBuf::dispose() { discard(); }

std::optional<QNBytes> QNProtocolBuf::getByteBuffer() {
  const std::int32_t start = _m_iReadPos;
  const std::int32_t n = getInt();
  // An absent block leaves the position after its count, or unmoved if the count itself was past
  // the end.
  if (n <= 0) return std::nullopt;
  const std::span<const std::uint8_t> all = bytes();
  // Added in 64 bits, because a hostile or damaged count such as 2147483647 at position 4 would
  // overflow 32 bits and pass the test.
  if (static_cast<std::int64_t>(_m_iReadPos) + n > static_cast<std::int64_t>(all.size())) {
    const std::int64_t left = static_cast<std::int64_t>(all.size()) - _m_iReadPos;
    // Back to the count, so a failed read consumes nothing.
    _m_iReadPos = start;
    throw kel::net::ProtocolError("QNProtocolBuf.getByteBuffer: the block's count " + std::to_string(n) +
                                  " runs past the end (" + std::to_string(left) + " bytes left at position " +
                                  std::to_string(start + 4) + ")");
  }
  QNBytes out(all.begin() + _m_iReadPos, all.begin() + _m_iReadPos + n);
  _m_iReadPos += n;
  return out;
}

void QNProtocolBuf::_failRoom(const char* op, std::int64_t width) const {
  // Tested first, since the message below reads the array's size.
  if (!_m_bBuf) throw kel::net::ProtocolError(std::string("QNProtocolBuf.") + op + ": the buffer holds no array");
  throw kel::net::ProtocolError(std::string("QNProtocolBuf.") + op + ": " + std::to_string(width) +
                                " bytes do not fit at position " + std::to_string(_m_iReadPos) + " of a " +
                                std::to_string(_m_bBuf->size()) + "-byte buffer");
}

// Floats go through the platform's byte order, turned into wire order in place.
void QNProtocolBuf::putFloat(float _num) {
  _ensureRoom("putFloat", 4);
  std::array<std::uint8_t, 4> b;
  std::memcpy(b.data(), &_num, 4);
  // On a little-endian machine 1.0f lies in memory as 00 00 80 3F and is written as 3F 80 00 00.
  if constexpr (std::endian::native == std::endian::little) __reverse(b);
  std::memcpy(_m_bBuf->data() + _m_iReadPos, b.data(), 4);
  _m_iReadPos += 4;
}

void QNProtocolBuf::putDouble(double _num) {
  _ensureRoom("putDouble", 8);
  std::array<std::uint8_t, 8> b;
  std::memcpy(b.data(), &_num, 8);
  if constexpr (std::endian::native == std::endian::little) __reverse(b);
  std::memcpy(_m_bBuf->data() + _m_iReadPos, b.data(), 8);
  _m_iReadPos += 8;
}

void QNProtocolBuf::_putStringSlow(std::string_view _str) {
  if (_str.empty()) {
    putShort(0);
    return;
  }
  // Declared outside the branch because `encoded` may point into it until the write is done.
  std::string repaired;
  std::string_view encoded = _str;
  if (!QNUtf8Encoding::IsValid(_str)) {
    repaired = g_EncodingObj.GetBytes(_str);
    encoded = repaired;
  }
  // Measured after the repair, which can change the length.
  if (encoded.size() > static_cast<std::size_t>(QNProtocolCommon::kMaxStringBytes))
    throw kel::net::ProtocolError("QNProtocolBuf.putString: the string's UTF-8 form is " +
                                  std::to_string(encoded.size()) + " bytes; the string form carries at most 32767");
  _putEncodedString(encoded);
}

void QNProtocolBuf::putByteBuffer(std::span<const std::uint8_t> _buf) {
  if (_buf.empty()) {
    putInt(0);
    return;
  }
  // A larger size would turn negative as a signed count and read back as no block.
  if (_buf.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw kel::net::ProtocolError("QNProtocolBuf.putByteBuffer: a block of " + std::to_string(_buf.size()) +
                                  " bytes is too long for its 32-bit count");
  // Count and bytes are checked together, so a failure cannot leave a count without its block: 3
  // bytes need room for 7.
  _ensureRoom("putByteBuffer", 4 + static_cast<std::int64_t>(_buf.size()));
  _putBigEndian<4>(static_cast<std::uint32_t>(_buf.size()));
  std::memcpy(_m_bBuf->data() + _m_iReadPos, _buf.data(), _buf.size());
  _m_iReadPos += static_cast<std::int32_t>(_buf.size());
}

void QNProtocolBuf::cpyByteBuffer(std::span<const std::uint8_t> _buf) {
  _ensureRoom("cpyByteBuffer", static_cast<std::int64_t>(_buf.size()));
  // Comes after the room check, so even an empty block raises an error on a buffer without an
  // array.
  if (_buf.empty()) return;
  std::memcpy(_m_bBuf->data() + _m_iReadPos, _buf.data(), _buf.size());
  _m_iReadPos += static_cast<std::int32_t>(_buf.size());
}

void QNProtocolBuf::__reverse(std::span<std::uint8_t> _buf) {
  const std::size_t n = _buf.size();
  if (n < 2) return;
  // Stops at the middle: 4 bytes take two swaps, and the centre byte of an odd length stays put.
  for (std::size_t i = 0; i < n / 2; ++i) std::swap(_buf[i], _buf[n - 1 - i]);
}

}  // namespace QNBasicProtocolPack
