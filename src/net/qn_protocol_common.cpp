#include "net/qn_protocol_common.h"

#include <bit>
#include <limits>

#include "net/protocol_error.h"
#include "net/qn_protocol_buf.h"

namespace QNBasicProtocolPack {

namespace {

// True when `width` bytes are left at `idx`.
bool available(std::span<const std::uint8_t> buf, std::int32_t idx, std::int64_t width, const char* op) {
  if (idx < 0)
    throw kel::net::ProtocolError(std::string("QNProtocolCommon.") + op + ": read at negative position " +
                                  std::to_string(idx));
  return static_cast<std::int64_t>(idx) + width <= static_cast<std::int64_t>(buf.size());
}

template <int Width>
std::uint64_t assemble(const std::uint8_t* p) {
  std::uint64_t v = 0;
  for (int i = 0; i < Width; ++i) v = (v << 8) | p[i];
  return v;
}

template <class T, int Width>
T read_fixed(std::span<const std::uint8_t> buf, std::int32_t& idx, const char* op) {
  if (!available(buf, idx, Width, op)) return T{};
  const std::uint64_t v = assemble<Width>(buf.data() + idx);
  idx += Width;
  if constexpr (Width == 2) return static_cast<T>(static_cast<std::int16_t>(static_cast<std::uint16_t>(v)));
  if constexpr (Width == 4) {
    if constexpr (std::is_floating_point_v<T>)
      return std::bit_cast<float>(static_cast<std::uint32_t>(v));
    else
      return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  }
  if constexpr (Width == 8) {
    if constexpr (std::is_floating_point_v<T>)
      return std::bit_cast<double>(v);
    else
      return static_cast<std::int64_t>(v);
  }
}

}  // namespace

std::uint8_t QNProtocolCommon::get(std::span<const std::uint8_t> _buf, std::int32_t& _idx) {
  if (!available(_buf, _idx, 1, "get")) return 0;
  return _buf[static_cast<std::size_t>(_idx++)];
}

std::int16_t QNProtocolCommon::getShort(std::span<const std::uint8_t> _buf, std::int32_t& _idx) {
  return read_fixed<std::int16_t, 2>(_buf, _idx, "getShort");
}

std::int32_t QNProtocolCommon::getInt(std::span<const std::uint8_t> _buf, std::int32_t& _idx) {
  return read_fixed<std::int32_t, 4>(_buf, _idx, "getInt");
}

float QNProtocolCommon::getFloat(std::span<const std::uint8_t> _buf, std::int32_t& _idx) {
  return read_fixed<float, 4>(_buf, _idx, "getFloat");
}

std::int64_t QNProtocolCommon::getLong(std::span<const std::uint8_t> _buf, std::int32_t& _idx) {
  return read_fixed<std::int64_t, 8>(_buf, _idx, "getLong");
}

double QNProtocolCommon::getDouble(std::span<const std::uint8_t> _buf, std::int32_t& _idx) {
  return read_fixed<double, 8>(_buf, _idx, "getDouble");
}

std::optional<std::string> QNProtocolCommon::getString(std::span<const std::uint8_t> _buf, std::int32_t& _idx) {
  const std::optional<std::string_view> raw = getStringBytes(_buf, _idx);
  if (!raw) return std::nullopt;
  return QNProtocolBuf::g_EncodingObj.GetString({reinterpret_cast<const std::uint8_t*>(raw->data()), raw->size()});
}

std::optional<std::string_view> QNProtocolCommon::getStringBytes(std::span<const std::uint8_t> _buf,
                                                                 std::int32_t& _idx) {
  const std::int32_t start = _idx;
  const std::int32_t n = getShort(_buf, _idx);
  if (n <= 0) return std::nullopt;
  if (!available(_buf, _idx, n, "getString")) {
    const std::int64_t left = static_cast<std::int64_t>(_buf.size()) - _idx;
    _idx = start;
    throw kel::net::ProtocolError("QNProtocolCommon.getString: the string's count " + std::to_string(n) +
                                  " runs past the end (" + std::to_string(left) + " bytes left at position " +
                                  std::to_string(start + 2) + ")");
  }
  const std::string_view text(reinterpret_cast<const char*>(_buf.data()) + _idx, static_cast<std::size_t>(n));
  _idx += n;
  return text;
}

std::int32_t QNProtocolCommon::GetIntZipSize(std::int32_t _num) {
  if (_num >= 1 && _num <= 254) return 2;
  if (_num >= -32767 && _num <= 32766) return 3;
  return 5;
}

std::int32_t QNProtocolCommon::GetLongZipSize(std::int64_t _num) {
  if (_num >= 1 && _num <= 254) return 2;
  if (_num >= -32767 && _num <= 32766) return 3;
  if (_num >= -2147483647LL && _num <= 2147483646LL) return 5;
  return 9;
}

namespace {

// Writes the zip form of `num` taking `size` bytes; the room was checked, so nothing below fails.
void zip_put(QNProtocolBuf& buff, std::int64_t num, std::int32_t size) {
  switch (size) {
    case 2:
      buff.put(1);
      buff.put(static_cast<std::int32_t>(num));
      break;
    case 3:
      buff.put(2);
      buff.putShort(static_cast<std::int32_t>(num));
      break;
    case 5:
      buff.put(4);
      buff.putInt(static_cast<std::int32_t>(num));
      break;
    default:
      buff.put(8);
      buff.putLong(num);
      break;
  }
}

}  // namespace

void QNProtocolCommon::ZipPutIntIntoBuf(QNProtocolBuf& _buff, std::int32_t _num) {
  const std::int32_t size = GetIntZipSize(_num);
  _buff._ensureRoom("ZipPutIntIntoBuf", size);
  zip_put(_buff, _num, size);
}

void QNProtocolCommon::ZipPutLongIntoBuf(QNProtocolBuf& _buff, std::int64_t _num) {
  const std::int32_t size = GetLongZipSize(_num);
  _buff._ensureRoom("ZipPutLongIntoBuf", size);
  zip_put(_buff, _num, size);
}

std::int32_t QNProtocolCommon::ZipGetIntFromBuf(QNProtocolBuf& _buff) {
  switch (_buff.get()) {
    case 2: return _buff.getShort();
    case 1: return _buff.get();
    default: return _buff.getInt();
  }
}

std::int64_t QNProtocolCommon::ZipGetLongFromBuf(QNProtocolBuf& _buff) {
  switch (_buff.get()) {
    case 1: return _buff.get();
    case 2: return _buff.getShort();
    case 4: return _buff.getInt();
    default: return _buff.getLong();
  }
}

std::int32_t QNProtocolCommon::GetStringBufSize(std::string_view str) {
  if (str.empty()) return 2;
  const std::size_t n = QNProtocolBuf::g_EncodingObj.GetByteCount(str);
  // Sizes past the int range cannot be written anyway; keep the sum from wrapping.
  if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - 2))
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(2 + n);
}

}  // namespace QNBasicProtocolPack
