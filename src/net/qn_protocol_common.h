// The wire codec's static side: big-endian reads on a bare byte array with the position passed
// by reference, the zip form of integers, and the byte sizes of the encoded forms. Every
// conversion works on the value itself (shifts), so it allocates nothing and any number of
// threads may use it at once.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
  static std::uint8_t get(std::span<const std::uint8_t> _buf, std::int32_t& _idx);
  static std::int16_t getShort(std::span<const std::uint8_t> _buf, std::int32_t& _idx);
  static std::int32_t getInt(std::span<const std::uint8_t> _buf, std::int32_t& _idx);
  static float getFloat(std::span<const std::uint8_t> _buf, std::int32_t& _idx);
  static std::int64_t getLong(std::span<const std::uint8_t> _buf, std::int32_t& _idx);
  static double getDouble(std::span<const std::uint8_t> _buf, std::int32_t& _idx);
  // A count of 0 or less reads as none (an empty string reads back as none), `_idx` after the
  // count. A count that runs past the end raises kel::net::ProtocolError and leaves `_idx` unchanged.
  static std::optional<std::string> getString(std::span<const std::uint8_t> _buf, std::int32_t& _idx);
  // The string's bytes as they stand in `_buf` (not checked as UTF-8), with the same reads and
  // errors as getString; for readers that check the text themselves and copy it once.
  static std::optional<std::string_view> getStringBytes(std::span<const std::uint8_t> _buf, std::int32_t& _idx);

  // Bytes the zip form takes, tag included: 2, 3 or 5 (int); 2, 3, 5 or 9 (long).
  static std::int32_t GetIntZipSize(std::int32_t _num);
  static std::int32_t GetLongZipSize(std::int64_t _num);
  // Write the zip form at the buffer's position; raise kel::net::ProtocolError, writing nothing, when it
  // does not fit.
  static void ZipPutIntIntoBuf(QNProtocolBuf& _buff, std::int32_t _num);
  static void ZipPutLongIntoBuf(QNProtocolBuf& _buff, std::int64_t _num);
  static std::int32_t ZipGetIntFromBuf(QNProtocolBuf& _buff);
  static std::int64_t ZipGetLongFromBuf(QNProtocolBuf& _buff);

  // Bytes putString writes: 2 for an empty string, else 2 + the UTF-8 byte count.
  static std::int32_t GetStringBufSize(std::string_view str);
};

}  // namespace QNBasicProtocolPack
