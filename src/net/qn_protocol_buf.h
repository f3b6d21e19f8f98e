// The byte buffer every server message is built and read with: one array, one position shared
// by reads and writes, big-endian numbers, strings as a 16-bit count then UTF-8, byte blocks as
// a 32-bit count then the bytes. Writes never grow the array: a message's writer sizes it
// exactly first. One thread at a time uses a buffer; it has no lock.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "net/qn_protocol_common.h"
#include "net/qn_utf8_encoding.h"

namespace QNBasicProtocolPack {

class QNProtocolBuf {
 public:
  // The text encoding of putString and GetStringBufSize (UTF-8; reads decode UTF-8 too).
  static const QNUtf8Encoding g_EncodingObj;

  // A buffer over `_bufSize` zero bytes at position 0; none for a size of 0 or less.
  static std::unique_ptr<QNProtocolBuf> allocate(std::int32_t _bufSize);
  // Wraps `_buf` (moved in, not copied) at position 0.
  explicit QNProtocolBuf(QNBytes _buf);

  std::int32_t getCurPos() const { return _m_iReadPos; }
  // The array; none once discarded, disposed or taken.
  QNBytes* getBuf() { return _m_bBuf ? &*_m_bBuf : nullptr; }
  const QNBytes* getBuf() const { return _m_bBuf ? &*_m_bBuf : nullptr; }
  // Moves the array out (empty if there was none); the buffer then holds none, position 0.
  QNBytes takeBuf();
  // The array's bytes (empty when there is no array).
  std::span<const std::uint8_t> bytes() const {
    return _m_bBuf ? std::span<const std::uint8_t>(*_m_bBuf) : std::span<const std::uint8_t>();
  }
  void resetPosition() { _m_iReadPos = 0; }
  void setPosition(std::int32_t _pos) { _m_iReadPos = _pos; }
  void discard();
  void dispose();

  // Reads from the position (see QNProtocolCommon: numbers past the end read as 0 and do not
  // move; a string or block count past the end raises kel::net::ProtocolError).
  std::uint8_t get() { return QNProtocolCommon::get(bytes(), _m_iReadPos); }
  std::int16_t getShort() { return QNProtocolCommon::getShort(bytes(), _m_iReadPos); }
  std::int32_t getInt() { return QNProtocolCommon::getInt(bytes(), _m_iReadPos); }
  float getFloat() { return QNProtocolCommon::getFloat(bytes(), _m_iReadPos); }
  std::int64_t getLong() { return QNProtocolCommon::getLong(bytes(), _m_iReadPos); }
  double getDouble() { return QNProtocolCommon::getDouble(bytes(), _m_iReadPos); }
  std::optional<std::string> getString() { return QNProtocolCommon::getString(bytes(), _m_iReadPos); }
  // The string's bytes as they stand in the array (valid while it is), UTF-8 unchecked.
  std::optional<std::string_view> getStringBytes() { return QNProtocolCommon::getStringBytes(bytes(), _m_iReadPos); }
  // A new array of the block's bytes; none for a count of 0 or less.
  std::optional<QNBytes> getByteBuffer();

  // Writes at the position. One that does not fit raises kel::net::ProtocolError and changes neither
  // the bytes nor the position.
  void put(std::int32_t _num);       // the low 8 bits
  void putShort(std::int32_t _num);  // the low 16 bits
  void putInt(std::int32_t _num);
  void putFloat(float _num);
  void putLong(std::int64_t _num);
  void putDouble(double _num);
  // An empty string writes the count 0. A string whose UTF-8 form exceeds 32767 bytes is refused
  // (kel::net::ProtocolError): its count would not read back.
  void putString(std::string_view _str);
  void putByteBuffer(std::span<const std::uint8_t> _buf);  // count, then the bytes
  void cpyByteBuffer(std::span<const std::uint8_t> _buf);  // the bytes alone

 private:
  friend class QNProtocolCommon;

  // Raises kel::net::ProtocolError unless `width` bytes fit at the position.
  void _ensureRoom(const char* op, std::int64_t width) const {
    if (!_m_bBuf || _m_iReadPos < 0 || _m_iReadPos + width > static_cast<std::int64_t>(_m_bBuf->size()))
      _failRoom(op, width);
  }
  [[noreturn]] void _failRoom(const char* op, std::int64_t width) const;
  template <int Width>
  void _putBigEndian(std::uint64_t value);
  // Reverses `_buf` in place: element i swaps with element length-1-i.
  static void __reverse(std::span<std::uint8_t> _buf);

  std::optional<QNBytes> _m_bBuf;
  std::int32_t _m_iReadPos = 0;
};

}  // namespace QNBasicProtocolPack
