// UTF-8 without a byte-order mark, as the wire's strings use it. Malformed input (stray
// continuation bytes, overlong forms, encoded surrogates, truncated sequences) is replaced by
// U+FFFD, one replacement per maximal ill-formed subpart, instead of failing: the engine's one
// decoder (engine/base/utf.h) does the work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "engine/base/utf.h"

namespace QNBasicProtocolPack {

class QNUtf8Encoding {
 public:
  static constexpr std::string_view kReplacement = engine::kReplacementUtf8;

  const char* name() const { return "utf-8"; }
  // True when `text` is well-formed UTF-8 (then its bytes are its encoding as they stand).
  static bool IsValid(std::string_view text) { return engine::is_valid_utf8(text); }
  // Bytes GetBytes gives for `text`.
  std::size_t GetByteCount(std::string_view text) const {
    return IsValid(text) ? text.size() : engine::to_valid_utf8(text).size();
  }
  // `text` as well-formed UTF-8.
  std::string GetBytes(std::string_view text) const { return engine::to_valid_utf8(text); }
  // The text held by `bytes`, malformed parts replaced.
  std::string GetString(std::span<const std::uint8_t> bytes) const {
    return engine::to_valid_utf8({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  }
};

}  // namespace QNBasicProtocolPack
