// A calendar date and time of day counted in ticks of 100 ns from 0001-01-01 00:00:00 (the
// proleptic Gregorian calendar), without a time zone: it reads as whatever wall clock it was
// taken from (UtcNow or Now). Exact integer arithmetic throughout.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace kel::util {

class DateTime {
 public:
  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerDay = 864'000'000'000;
  // 9999-12-31 23:59:59.9999999.
  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;
  // 1970-01-01 00:00:00.
  static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;

  constexpr DateTime() = default;
  // Throws std::out_of_range outside 0001-01-01 ... 9999-12-31.
  explicit DateTime(int64_t ticks);
  // Throws std::out_of_range for fields that name no moment (month 13, 30 February, hour 24 ...).
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0);

  static DateTime UtcNow();
  // The local wall-clock time now.
  static DateTime Now();

  int64_t Ticks() const { return ticks_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(ticks_ / (3600 * TicksPerSecond) % 24); }
  int Minute() const { return static_cast<int>(ticks_ / (60 * TicksPerSecond) % 60); }
  int Second() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
  int Millisecond() const { return static_cast<int>(ticks_ / TicksPerMillisecond % 1000); }

  // Throw std::out_of_range when the result leaves the calendar's range.
  DateTime AddTicks(int64_t ticks) const;
  DateTime AddDays(int64_t days) const;

  // "yyyy-MM-dd HH:mm:ss.fff".
  std::string ToString() const;

  auto operator<=>(const DateTime&) const = default;

 private:
  void civil(int& year, int& month, int& day) const;
  int64_t ticks_ = 0;
};

}  // namespace kel::util
