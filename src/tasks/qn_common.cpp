/*
 * Converts between DateTime ticks and Unix time stamps, and packs bits, codes hex text, draws
 * random values and parses enumeration lists. A time stamp is the 64-bit tick distance from the
 * epoch, divided down to its unit and narrowed last. The hex decoder and the enumeration parser
 * work piece by piece and give up at the first bad piece, one by throwing, the other by logging
 * and returning 0. The random draws share one generator.
 */
#include "tasks/qn_common.h"

#include <charconv>
#include <limits>
#include <random>
#include <stdexcept>

#include "engine/base/logger.h"
#include "engine/base/strings.h"
#include "engine/object/game_object.h"

namespace QNPackage {

using kel::util::DateTime;

namespace {
int64_t ticks_since_epoch(const DateTime& date) { return date.Ticks() - DateTime::UnixEpochTicks; }

// The range check runs in 64 bits before the cast, which would otherwise wrap silently: 2147483647
// passes, 2147483648 throws.
int32_t to_seconds32(int64_t ticks) {
  const int64_t seconds = ticks / DateTime::TicksPerSecond;  // truncates toward zero
  if (seconds > std::numeric_limits<int32_t>::max() || seconds < std::numeric_limits<int32_t>::min()) {
    throw std::overflow_error("QNCommon: " + std::to_string(seconds) +
                              " seconds since 1970 do not fit a 32-bit time stamp");
  }
  return static_cast<int32_t>(seconds);
}

// One generator for the process's random draws, seeded once; draws happen on the main thread.
std::mt19937& random_engine() {
  // Returned by reference so that successive draws advance one sequence; a copy would repeat the
  // same numbers.
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}

// Upper-case digits give -1 too, which is how getHexBytes comes to reject them.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// One name or number of an enumeration value list.
std::optional<int64_t> parse_enum_part(const kel::util::EnumInfo& type, std::string_view part) {
  part = engine::trim(part);
  if (part.empty()) return std::nullopt;
  if (auto v = type.ValueOf(part, true)) return v;
  std::string_view digits = part;
  // from_chars accepts a leading minus but no plus, so the plus is dropped first.
  if (digits.front() == '+') digits.remove_prefix(1);
  int64_t number = 0;
  auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // The number must use up the whole part: "12x" fails, and so does a value beyond 64 bits.
  if (ec == std::errc() && ptr == digits.data() + digits.size()) return number;
  return std::nullopt;
}
}  // namespace

// Reads UTC because getTimeSec converts no zones; local time would shift the stamp by the zone
// offset.
int32_t QNCommon::getNowTimeSec() { return getTimeSec(DateTime::UtcNow()); }

int64_t QNCommon::getNowTimeMill() { return getTimeMill(DateTime::UtcNow()); }

int32_t QNCommon::getTimeSec(const DateTime& _date) { return to_seconds32(ticks_since_epoch(_date)); }

int64_t QNCommon::getTimeMill(const DateTime& _date) {
  return ticks_since_epoch(_date) / DateTime::TicksPerMillisecond;
}

DateTime QNCommon::getDateTimeByTimeTag(int32_t _timeSec) {
  return DateTime(DateTime::UnixEpochTicks).AddTicks(static_cast<int64_t>(_timeSec) * DateTime::TicksPerSecond);
}

DateTime QNCommon::getDateTimeByTimeTag(int64_t _timeMillSec) {
  // Keeps the multiplication below from overflowing; a value within the limit can still land past
  // the calendar once the epoch is added.
  constexpr int64_t kLimit = DateTime::MaxTicks / DateTime::TicksPerMillisecond;
  if (_timeMillSec > kLimit || _timeMillSec < -kLimit) {
    throw std::out_of_range("QNCommon: " + std::to_string(_timeMillSec) + " ms lies outside the calendar");
  }
  return DateTime(DateTime::UnixEpochTicks).AddTicks(_timeMillSec * DateTime::TicksPerMillisecond);
}

int64_t QNCommon::getNowTimeTagS() {
  const DateTime now = DateTime::Now();
  // Each step moves the number two decimal digits left, and 100LL keeps the chain in 64 bits:
  // 2024-03-05 14:07:09 gives 20240305140709.
  return ((((now.Year() * 100LL + now.Month()) * 100 + now.Day()) * 100 + now.Hour()) * 100 + now.Minute()) * 100 +
         now.Second();
}

// With _hour 5, 2024-03-01 04:59 still counts as 20240229 and 05:00 starts 20240301.
int32_t QNCommon::getDayTagByHourSplit(const DateTime& _dateTime, int32_t _hour) {
  const DateTime day = _dateTime.Hour() < _hour ? _dateTime.AddDays(-1) : _dateTime;
  return (day.Year() * 100 + day.Month()) * 100 + day.Day();
}

uint8_t QNCommon::setByteTag(uint8_t _srcValue, int32_t _pos, bool _isTrue) {
  // The mask keeps the shift defined for any _pos, so 32 acts as 0. Positions 8 to 31 lie above
  // the byte and leave the result unchanged.
  const uint32_t bit = 1u << (static_cast<uint32_t>(_pos) & 31);
  const uint32_t value = _isTrue ? (_srcValue | bit) : (_srcValue & ~bit);
  return static_cast<uint8_t>(value);
}

bool QNCommon::getByteTag(uint8_t _srcValue, int32_t _pos) {
  const uint32_t bit = 1u << (static_cast<uint32_t>(_pos) & 31);
  return (_srcValue & bit) != 0;
}

// mergeInt(1, 2) gives 4294967298. The high half shows _i1 only while _i2 is not negative, as sign
// widening fills it with ones.
int64_t QNCommon::mergeInt(int32_t _i1, int32_t _i2) {
  const uint64_t high = static_cast<uint64_t>(static_cast<uint32_t>(_i1)) << 32;
  const uint64_t low = static_cast<uint64_t>(static_cast<int64_t>(_i2));  // sign-widened
  return static_cast<int64_t>(high | low);
}

std::optional<std::string> QNCommon::getHexString(std::optional<std::span<const uint8_t>> _buf) {
  if (!_buf) return std::nullopt;
  return engine::to_hex(*_buf);
}

std::optional<std::vector<uint8_t>> QNCommon::getHexBytes(std::optional<std::string_view> _hexStr) {
  if (!_hexStr) return std::nullopt;
  const std::string_view text = *_hexStr;
  if (text.size() % 2 != 0) {
    throw std::invalid_argument("getHexBytes: a hex text needs an even number of digits, got " +
                                std::to_string(text.size()));
  }
  std::vector<uint8_t> out(text.size() / 2);
  for (size_t i = 0; i < out.size(); ++i) {
    const int high = hex_value(text[2 * i]);
    const int low = hex_value(text[2 * i + 1]);
    if (high < 0 || low < 0) {
      // Reports the first bad character of the pair, counted from 0: "0g" names character 1.
      const size_t at = high < 0 ? 2 * i : 2 * i + 1;
      throw std::invalid_argument("getHexBytes: character " + std::to_string(at) +
                                  " is not a lower-case hex digit (0-9, a-f)");
    }
    out[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return out;
}

std::vector<uint8_t> QNCommon::getRndHexBytes(int32_t _len) {
  if (_len < 0) throw std::invalid_argument("getRndHexBytes: negative length " + std::to_string(_len));
  // Draws int because the standard distribution does not allow 8-bit types.
  std::uniform_int_distribution<int> byte(0, 255);
  std::vector<uint8_t> out(static_cast<size_t>(_len));
  for (auto& b : out) b = static_cast<uint8_t>(byte(random_engine()));
  return out;
}

std::string QNCommon::getRndDexStr(int32_t _len) {
  if (_len < 0) throw std::invalid_argument("getRndDexStr: negative length " + std::to_string(_len));
  std::uniform_int_distribution<int> digit(0, 15);
  std::string out(static_cast<size_t>(_len), '0');
  for (auto& c : out) c = g_sHexStrIdxString[digit(random_engine())];
  return out;
}

int64_t QNCommon::EnumParse(const kel::util::EnumInfo& enumType, std::optional<std::string_view> value,
                            bool /*ignoreCase: case is always ignored*/) {
  if (!value || value->empty()) return 0;
  int64_t result = 0;
  std::string_view rest = *value;
  while (true) {
    const size_t comma = rest.find(',');
    const auto part = parse_enum_part(enumType, rest.substr(0, comma));
    // One bad part drops the whole list, including values already merged. An empty part counts as
    // bad, so "A," gives 0.
    if (!part) {
      engine::log().error("Enum [" + std::string(enumType.name) + "] Parse err value: " + std::string(*value));
      return 0;
    }
    // With A declared as 1, "A, 4" gives 5; a number need not match a declared value.
    result |= *part;
    if (comma == std::string_view::npos) return result;
    rest.remove_prefix(comma + 1);
  }
}

void QNCommon::moveTransformToFirst(engine::Transform* _trans) {
  if (_trans) _trans->SetAsFirstSibling();
}

void QNCommon::moveTransformToLast(engine::Transform* _trans) {
  if (_trans) _trans->SetAsLastSibling();
}

// Passes the index on unchanged; only the null check is added here.
void QNCommon::moveTransformToIndex(engine::Transform* _trans, int32_t _index) {
  if (_trans) _trans->SetSiblingIndex(_index);
}

}  // namespace QNPackage
