// The byte buffer every server message is built and read with: one array, one position shared
// by reads and writes, big-endian numbers, strings as a 16-bit count then UTF-8, byte blocks as
// a 32-bit count then the bytes. Writes never grow the array: a message's writer sizes it
// exactly first. One thread at a time uses a buffer; it has no lock.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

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
  explicit QNProtocolBuf(QNBytes _buf) : _m_bBuf(std::move(_buf)) {}

  std::int32_t getCurPos() const { return _m_iReadPos; }
  // The array; none once discarded, disposed or taken.
  QNBytes* getBuf() { return _m_bBuf ? &*_m_bBuf : nullptr; }
  const QNBytes* getBuf() const { return _m_bBuf ? &*_m_bBuf : nullptr; }
  // Moves the array out (empty if there was none); the buffer then holds none, position 0.
  QNBytes takeBuf() {
    QNBytes out = _m_bBuf ? std::move(*_m_bBuf) : QNBytes();
    _m_bBuf.reset();
    _m_iReadPos = 0;
    return out;
  }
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
  // The string read into `_out`, its storage reused (empty for none); true when there was one.
  bool getString(std::string& _out) { return QNProtocolCommon::getString(bytes(), _m_iReadPos, _out); }
  // The string's bytes as they stand in the array (valid while it is), UTF-8 unchecked.
  std::optional<std::string_view> getStringBytes() { return QNProtocolCommon::getStringBytes(bytes(), _m_iReadPos); }
  // A new array of the block's bytes; none for a count of 0 or less.
  std::optional<QNBytes> getByteBuffer();

  // Writes at the position. One that does not fit raises kel::net::ProtocolError and changes neither
  // the bytes nor the position.
  // Inline: a message's writer makes one of these per field.
  void put(std::int32_t _num) { _putChecked<1>("put", static_cast<std::uint32_t>(_num)); }  // the low 8 bits
  void putShort(std::int32_t _num) {                                                        // the low 16 bits
    _putChecked<2>("putShort", static_cast<std::uint32_t>(_num));
  }
  void putInt(std::int32_t _num) { _putChecked<4>("putInt", static_cast<std::uint32_t>(_num)); }
  void putFloat(float _num);
  void putLong(std::int64_t _num) { _putChecked<8>("putLong", static_cast<std::uint64_t>(_num)); }
  void putDouble(double _num);
  // An empty string writes the count 0. A string whose UTF-8 form exceeds 32767 bytes is refused
  // (kel::net::ProtocolError): its count would not read back.
  void putString(std::string_view _str) {
    if (!_str.empty() && _str.size() <= static_cast<std::size_t>(QNProtocolCommon::kMaxStringBytes) &&
        QNUtf8Encoding::IsValid(_str)) {
      _putEncodedString(_str);
      return;
    }
    _putStringSlow(_str);
  }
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
  // putString of a well-formed string that fits the string form: count, then the bytes.
  void _putEncodedString(std::string_view encoded) {
    const auto n = static_cast<std::int32_t>(encoded.size());
    _ensureRoom("putString", 2 + static_cast<std::int64_t>(n));
    _putBigEndian<2>(static_cast<std::uint32_t>(n));
    std::memcpy(_m_bBuf->data() + _m_iReadPos, encoded.data(), encoded.size());
    _m_iReadPos += n;
  }
  // putString of the empty, the ill-formed (repaired first) and the too long.
  void _putStringSlow(std::string_view _str);
  // Reverses `_buf` in place: element i swaps with element length-1-i.
  static void __reverse(std::span<std::uint8_t> _buf);
  // Writes `Width` bytes of `value`, most significant first; the room was checked.
  template <int Width>
  void _putBigEndian(std::uint64_t value) {
    std::uint8_t* p = _m_bBuf->data() + _m_iReadPos;
    for (int i = Width - 1; i >= 0; --i) {
      p[i] = static_cast<std::uint8_t>(value);
      value >>= 8;
    }
    _m_iReadPos += Width;
  }
  template <int Width>
  void _putChecked(const char* op, std::uint64_t value) {
    _ensureRoom(op, Width);
    _putBigEndian<Width>(value);
  }

  std::optional<QNBytes> _m_bBuf;
  std::int32_t _m_iReadPos = 0;
};

// The zip forms, inline: a message writes and reads them per field.
inline void QNProtocolCommon::_zipPut(QNProtocolBuf& buff, std::int64_t num, std::int32_t size) {
  // The room was checked for the whole form, so its parts are written unchecked.
  const auto value = static_cast<std::uint64_t>(num);
  switch (size) {
    case 2:
      buff._putBigEndian<1>(1);
      buff._putBigEndian<1>(value);
      break;
    case 3:
      buff._putBigEndian<1>(2);
      buff._putBigEndian<2>(value);
      break;
    case 5:
      buff._putBigEndian<1>(4);
      buff._putBigEndian<4>(value);
      break;
    default:
      buff._putBigEndian<1>(8);
      buff._putBigEndian<8>(value);
      break;
  }
}

inline void QNProtocolCommon::ZipPutIntIntoBuf(QNProtocolBuf& _buff, std::int32_t _num) {
  const std::int32_t size = GetIntZipSize(_num);
  _buff._ensureRoom("ZipPutIntIntoBuf", size);
  _zipPut(_buff, _num, size);
}

inline void QNProtocolCommon::ZipPutLongIntoBuf(QNProtocolBuf& _buff, std::int64_t _num) {
  const std::int32_t size = GetLongZipSize(_num);
  _buff._ensureRoom("ZipPutLongIntoBuf", size);
  _zipPut(_buff, _num, size);
}

inline std::int32_t QNProtocolCommon::ZipGetIntFromBuf(QNProtocolBuf& _buff) {
  switch (_buff.get()) {
    case 2: return _buff.getShort();
    case 1: return _buff.get();
    default: return _buff.getInt();
  }
}

inline std::int64_t QNProtocolCommon::ZipGetLongFromBuf(QNProtocolBuf& _buff) {
  switch (_buff.get()) {
    case 1: return _buff.get();
    case 2: return _buff.getShort();
    case 4: return _buff.getInt();
    default: return _buff.getLong();
  }
}

}  // namespace QNBasicProtocolPack
