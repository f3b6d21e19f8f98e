// UTF-8 without a byte-order mark, as the wire's strings use it. Malformed input (stray
// continuation bytes, overlong forms, encoded surrogates, truncated sequences) is replaced by
// U+FFFD, one replacement per maximal ill-formed subpart, instead of failing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace QNBasicProtocolPack {

class QNUtf8Encoding {
 public:
  static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

  const char* name() const { return "utf-8"; }
  // True when `text` is well-formed UTF-8 (then its bytes are its encoding as they stand).
  static bool IsValid(std::string_view text);
  // Bytes GetBytes gives for `text`.
  std::size_t GetByteCount(std::string_view text) const;
  // `text` as well-formed UTF-8.
  std::string GetBytes(std::string_view text) const;
  // The text held by `bytes`, malformed parts replaced.
  std::string GetString(std::span<const std::uint8_t> bytes) const;
};

}  // namespace QNBasicProtocolPack
