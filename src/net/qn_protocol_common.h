// The wire codec's static side: big-endian reads on a bare byte array with the position passed
// by reference, the zip form of integers, and the byte sizes of the encoded forms. Every
// conversion works on the value itself (shifts), so it allocates nothing and any number of
// threads may use it at once.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/utf.h"

namespace QNBasicProtocolPack {

class QNProtocolBuf;

// A byte array as messages and frames carry it.
using QNBytes = std::vector<std::uint8_t>;

class QNProtocolCommon {
 public:
  // The longest string the string form carries: its count is a signed 16-bit number.
  static constexpr std::int32_t kMaxStringBytes = 32767;

  static std::int32_t byte2int(std::uint8_t value) { return value; }

  // Reads at `_idx`, moving it past what was read. A number that does not fit in the bytes left
  // reads as 0 and leaves `_idx` where it was. A read at a negative position raises kel::net::ProtocolError.
  // Inline: a message's reader makes one of these per field.
  static std::uint8_t get(std::span<const std::uint8_t> _buf, std::int32_t& _idx) {
    if (!_fits(_buf, _idx, 1, "get")) return 0;
    return _buf[static_cast<std::size_t>(_idx++)];
  }
  static std::int16_t getShort(std::span<const std::uint8_t> _buf, std::int32_t& _idx) {
    return static_cast<std::int16_t>(_readBigEndian<2>(_buf, _idx, "getShort"));
  }
  static std::int32_t getInt(std::span<const std::uint8_t> _buf, std::int32_t& _idx) {
    return static_cast<std::int32_t>(_readBigEndian<4>(_buf, _idx, "getInt"));
  }
  static float getFloat(std::span<const std::uint8_t> _buf, std::int32_t& _idx) {
    return std::bit_cast<float>(static_cast<std::uint32_t>(_readBigEndian<4>(_buf, _idx, "getFloat")));
  }
  static std::int64_t getLong(std::span<const std::uint8_t> _buf, std::int32_t& _idx) {
    return static_cast<std::int64_t>(_readBigEndian<8>(_buf, _idx, "getLong"));
  }
  static double getDouble(std::span<const std::uint8_t> _buf, std::int32_t& _idx) {
    return std::bit_cast<double>(_readBigEndian<8>(_buf, _idx, "getDouble"));
  }
  // A count of 0 or less reads as none (an empty string reads back as none), `_idx` after the
  // count. A count that runs past the end raises kel::net::ProtocolError and leaves `_idx` unchanged.
  static std::optional<std::string> getString(std::span<const std::uint8_t> _buf, std::int32_t& _idx);
  // The same read into `_out`, reusing its storage: the text, or empty for none. True when the
  // count announced a string. For native message fields read again and again.
  static bool getString(std::span<const std::uint8_t> _buf, std::int32_t& _idx, std::string& _out);
  // The string's bytes as they stand in `_buf` (not checked as UTF-8), with the same reads and
  // errors as getString; for readers that check the text themselves and copy it once.
  static std::optional<std::string_view> getStringBytes(std::span<const std::uint8_t> _buf, std::int32_t& _idx) {
    const std::int32_t start = _idx;
    const std::int32_t n = getShort(_buf, _idx);
    if (n <= 0) return std::nullopt;
    if (static_cast<std::int64_t>(_idx) + n > static_cast<std::int64_t>(_buf.size())) {
      _idx = start;
      _failStringCount(_buf, start, n);
    }
    const std::string_view text(reinterpret_cast<const char*>(_buf.data()) + _idx, static_cast<std::size_t>(n));
    _idx += n;
    return text;
  }

  // Bytes the zip form takes, tag included: 2, 3 or 5 (int); 2, 3, 5 or 9 (long).
  static std::int32_t GetIntZipSize(std::int32_t _num) {
    if (_num >= 1 && _num <= 254) return 2;
    if (_num >= -32767 && _num <= 32766) return 3;
    return 5;
  }
  static std::int32_t GetLongZipSize(std::int64_t _num) {
    if (_num >= 1 && _num <= 254) return 2;
    if (_num >= -32767 && _num <= 32766) return 3;
    if (_num >= -2147483647LL && _num <= 2147483646LL) return 5;
    return 9;
  }
  // Write the zip form at the buffer's position; raise kel::net::ProtocolError, writing nothing, when it
  // does not fit. These four are defined inline in net/qn_protocol_buf.h, beside the buffer they use.
  static void ZipPutIntIntoBuf(QNProtocolBuf& _buff, std::int32_t _num);
  static void ZipPutLongIntoBuf(QNProtocolBuf& _buff, std::int64_t _num);
  static std::int32_t ZipGetIntFromBuf(QNProtocolBuf& _buff);
  static std::int64_t ZipGetLongFromBuf(QNProtocolBuf& _buff);

  // Bytes putString writes: 2 for an empty string, else 2 + the UTF-8 byte count.
  static std::int32_t GetStringBufSize(std::string_view str) {
    if (str.empty()) return 2;
    // Well-formed text (nearly all of it) is its own encoding; only ill-formed text is measured repaired.
    if (str.size() <= static_cast<std::size_t>(kMaxStringBytes) && engine::is_valid_utf8(str))
      return static_cast<std::int32_t>(2 + str.size());
    return _repairedStringBufSize(str);
  }

 private:
  // True when `width` bytes are left at `idx`; a negative position raises.
  static bool _fits(std::span<const std::uint8_t> buf, std::int32_t idx, std::int64_t width, const char* op) {
    if (idx < 0) [[unlikely]]
      _failNegativeRead(op, idx);
    return static_cast<std::int64_t>(idx) + width <= static_cast<std::int64_t>(buf.size());
  }
  // The `Width` bytes at `idx` as a big-endian number, `idx` moved past them; 0 and `idx` kept
  // when they do not fit.
  template <int Width>
  static std::uint64_t _readBigEndian(std::span<const std::uint8_t> buf, std::int32_t& idx, const char* op) {
    if (!_fits(buf, idx, Width, op)) return 0;
    const std::uint8_t* p = buf.data() + idx;
    std::uint64_t v = 0;
    for (int i = 0; i < Width; ++i) v = (v << 8) | p[i];
    idx += Width;
    return v;
  }
  // Writes the zip form of `num` taking `size` bytes, once the room for all of them was checked.
  static void _zipPut(QNProtocolBuf& buff, std::int64_t num, std::int32_t size);
  static std::int32_t _repairedStringBufSize(std::string_view str);
  [[noreturn]] static void _failNegativeRead(const char* op, std::int32_t idx);
  [[noreturn]] static void _failStringCount(std::span<const std::uint8_t> buf, std::int32_t start, std::int32_t n);
};

}  // namespace QNBasicProtocolPack
