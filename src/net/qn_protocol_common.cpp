/*
 * Holds the codec parts kept out of the inline header: the helpers that raise errors and the
 * string work that goes through the buffer class's shared encoding object. Both getString forms
 * let getStringBytes check the count and move the position, then turn the raw bytes into
 * well-formed UTF-8.
 */
#include "net/qn_protocol_common.h"

#include <bit>
#include <limits>

#include "net/protocol_error.h"
#include "net/qn_protocol_buf.h"

namespace QNBasicProtocolPack {

void QNProtocolCommon::_failNegativeRead(const char* op, std::int32_t idx) {
  throw kel::net::ProtocolError(std::string("QNProtocolCommon.") + op + ": read at negative position " +
                                std::to_string(idx));
}

void QNProtocolCommon::_failStringCount(std::span<const std::uint8_t> buf, std::int32_t start, std::int32_t n) {
  // The two count bytes lie before the text, hence start + 2: a string at position 4 of a 10-byte
  // array has 4 bytes left for its text.
  const std::int64_t left = static_cast<std::int64_t>(buf.size()) - (start + 2);
  throw kel::net::ProtocolError("QNProtocolCommon.getString: the string's count " + std::to_string(n) +
                                " runs past the end (" + std::to_string(left) + " bytes left at position " +
                                std::to_string(start + 2) + ")");
}

std::optional<std::string> QNProtocolCommon::getString(std::span<const std::uint8_t> _buf, std::int32_t& _idx) {
  const std::optional<std::string_view> raw = getStringBytes(_buf, _idx);
  if (!raw) return std::nullopt;
  return QNProtocolBuf::g_EncodingObj.GetString({reinterpret_cast<const std::uint8_t*>(raw->data()), raw->size()});
}

bool QNProtocolCommon::getString(std::span<const std::uint8_t> _buf, std::int32_t& _idx, std::string& _out) {
  const std::optional<std::string_view> raw = getStringBytes(_buf, _idx);
  if (!raw) {
    // Cleared so that a reused field does not keep the text of an earlier read.
    _out.clear();
    return false;
  }
  if (QNUtf8Encoding::IsValid(*raw))
    _out.assign(*raw);
  else
    _out = QNProtocolBuf::g_EncodingObj.GetBytes(*raw);
  return true;
}

std::int32_t QNProtocolCommon::_repairedStringBufSize(std::string_view str) {
  // Counts the text after repair, where a replacement takes three bytes: a lone 0xFF gives 3, so 5
  // with the count.
  const std::size_t n = QNProtocolBuf::g_EncodingObj.GetByteCount(str);
  // Sizes past the int range cannot be written anyway; keep the sum from wrapping.
  if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - 2))
    return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(2 + n);
}

}  // namespace QNBasicProtocolPack
