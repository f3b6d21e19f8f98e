// The framework's static toolbox: Unix time stamps and calendar tags, bit flags in a byte,
// two 32-bit values in one 64-bit value, hexadecimal text, random hex, enumeration parsing and
// sibling order of scene objects.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/strings.h"
#include "util/date_time.h"
#include "util/enum_info.h"

namespace engine {
class Transform;
}

namespace QNPackage {

class QNCommon {
 public:
  // The hex digit alphabet, indexed by nibble value.
  static constexpr std::string_view g_sHexStrIdxString = engine::kHexDigits;

  // --- Time: seconds and milliseconds since 1970-01-01 00:00:00, truncated toward zero ---
  // Throw std::overflow_error when the seconds do not fit 32 bits (from 2038-01-19 03:14:08 UTC).
  static int32_t getNowTimeSec();
  static int64_t getNowTimeMill();
  // The date-time is taken as it is (no local/UTC conversion).
  static int32_t getTimeSec(const kel::util::DateTime& _date);
  static int64_t getTimeMill(const kel::util::DateTime& _date);
  // The date-time that many seconds / milliseconds after the epoch. Throw std::out_of_range
  // past the calendar's range.
  static kel::util::DateTime getDateTimeByTimeTag(int32_t _timeSec);
  static kel::util::DateTime getDateTimeByTimeTag(int64_t _timeMillSec);
  // The local time now as the number yyyyMMddHHmmss.
  static int64_t getNowTimeTagS();
  // The date yyyyMMdd of `_dateTime` where a day starts at `_hour` o'clock.
  static int32_t getDayTagByHourSplit(const kel::util::DateTime& _dateTime, int32_t _hour);

  // --- Bits and numbers; bit positions are taken modulo 32 ---
  static uint8_t setByteTag(uint8_t _srcValue, int32_t _pos, bool _isTrue);
  static bool getByteTag(uint8_t _srcValue, int32_t _pos);
  // `_i1` in the high 32 bits, or'ed with `_i2` widened with its sign.
  static int64_t mergeInt(int32_t _i1, int32_t _i2);
  static int32_t byte2int(uint8_t value) { return value; }

  // --- Hex text and random strings ---
  // Two lower-case hex digits per byte, high nibble first; nullopt for nullopt.
  static std::optional<std::string> getHexString(std::optional<std::span<const uint8_t>> _buf);
  // The bytes of a text of lower-case hex digit pairs; nullopt for nullopt. Throws
  // std::invalid_argument for an odd length or a character that is not a lower-case hex digit.
  static std::optional<std::vector<uint8_t>> getHexBytes(std::optional<std::string_view> _hexStr);
  // `_len` uniformly random bytes / hex digits. Throw std::invalid_argument for a negative length.
  static std::vector<uint8_t> getRndHexBytes(int32_t _len);
  static std::string getRndDexStr(int32_t _len);

  // --- Enumerations ---
  // The value named by `value` (a declared name, any case, or a number; "A, B" or's several),
  // ignoring case whatever `ignoreCase` says. Null or empty gives 0; a value that does not parse
  // is logged as an error and gives 0.
  static int64_t EnumParse(const kel::util::EnumInfo& enumType, std::optional<std::string_view> value,
                           bool ignoreCase = true);
  template <engine::NamedEnum E>
  static E EnumParse(std::optional<std::string_view> value, bool ignoreCase = true) {
    return static_cast<E>(EnumParse(kel::util::enum_info<E>(), value, ignoreCase));
  }
  // The number of values the enumeration declares.
  static int32_t getEnumCount(const kel::util::EnumInfo& _enumType) {
    return static_cast<int32_t>(_enumType.entries.size());
  }
  template <engine::NamedEnum E>
  static int32_t getEnumCount() {
    return getEnumCount(kel::util::enum_info<E>());
  }

  // --- Sibling order; each does nothing for a null transform ---
  static void moveTransformToFirst(engine::Transform* _trans);
  static void moveTransformToLast(engine::Transform* _trans);
  static void moveTransformToIndex(engine::Transform* _trans, int32_t _index);
};

}  // namespace QNPackage
