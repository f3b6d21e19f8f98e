/*
 * Turns calendar fields into one tick count and back. Both field and tick constructors reject bad
 * input, so a DateTime holds 0 to MaxTicks, and the getters, the arithmetic and ToString rely on
 * that. Dates go in through days_from_civil and come out through its inverse, civil_from_days.
 */
#include "util/date_time.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <limits>
#include <stdexcept>

namespace kel::util {

namespace {
// Days from 0001-01-01 to the given date of the proleptic Gregorian calendar (H. Hinnant's
// days_from_civil, shifted from 1970 to year 1).
int64_t days_from_civil(int64_t y, int64_t m, int64_t d) {
  // Years start in March here, so January and February belong to the year before and a leap day is
  // the last day of its year.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the March-based year, from 0: 1 March gives 0 and 1 January gives 306.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01, era 4 and day 135080 within it give 584388 + 135080 - 719468 + 719162 =
  // 719162, which times TicksPerDay is UnixEpochTicks.
  return era * 146097 + doe - 719468 + 719162;
}

void civil_from_days(int64_t days, int& year, int& month, int& day) {
  const int64_t z = days - 719162 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The corrections take out leap days before dividing. On the last day of an era, 146096, they
  // give (146096 - 100 + 4 - 1) / 365 = 399; plain division would give 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  // January and February move back to the following calendar year: day 0 yields yoe 0 and month 1,
  // hence year 1.
  year = static_cast<int>(yoe + era * 400 + (m <= 2));
  month = static_cast<int>(m);
  day = static_cast<int>(d);
}

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : kDays[m - 1];
}
}  // namespace

DateTime::DateTime(int64_t ticks) : ticks_(ticks) {
  if (ticks < 0 || ticks > MaxTicks) throw std::out_of_range("DateTime: ticks outside 0001-01-01 ... 9999-12-31");
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  // The month test must stand before days_in_month, which indexes its table with month - 1.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month) || hour < 0 ||
      hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 || millisecond > 999) {
    throw std::out_of_range("DateTime: " + std::to_string(year) + "-" + std::to_string(month) + "-" +
                            std::to_string(day) + " " + std::to_string(hour) + ":" + std::to_string(minute) + ":" +
                            std::to_string(second) + "." + std::to_string(millisecond) + " is not a valid time");
  }
  ticks_ = days_from_civil(year, month, day) * TicksPerDay + ((hour * 60 + minute) * 60 + second) * TicksPerSecond +
           millisecond * TicksPerMillisecond;
}

DateTime DateTime::UtcNow() {
  using Tick = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
  // Rounds down, also for a clock before 1970, where a plain cast would round towards zero.
  const auto since_epoch = std::chrono::floor<Tick>(std::chrono::system_clock::now().time_since_epoch());
  return DateTime(UnixEpochTicks + since_epoch.count());
}

DateTime DateTime::Now() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  // Cutting to whole seconds first makes the broken-down time and the fraction describe the same
  // instant, with the fraction between 0 and 9,999,999 ticks.
  const auto whole = floor<seconds>(now);
  const std::time_t t = system_clock::to_time_t(whole);
  std::tm local{};
  localtime_r(&t, &local);
  const int64_t fraction = duration_cast<duration<int64_t, std::ratio<1, 10'000'000>>>(now - whole).count();
  // A leap second, 60, would be rejected by the constructor, so it reads as 59.
  return DateTime(DateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                           local.tm_sec == 60 ? 59 : local.tm_sec)
                      .Ticks() +
                  fraction);
}

void DateTime::civil(int& year, int& month, int& day) const { civil_from_days(ticks_ / TicksPerDay, year, month, day); }

int DateTime::Year() const {
  int y, m, d;
  civil(y, m, d);
  return y;
}
int DateTime::Month() const {
  int y, m, d;
  civil(y, m, d);
  return m;
}
int DateTime::Day() const {
  int y, m, d;
  civil(y, m, d);
  return d;
}

DateTime DateTime::AddTicks(int64_t ticks) const {
  // Both operands are in range of the calendar or the check below rejects them; compare
  // before adding so the sum cannot overflow.
  if ((ticks > 0 && ticks > MaxTicks - ticks_) || (ticks < 0 && ticks < -ticks_)) {
    throw std::out_of_range("DateTime: the result lies outside 0001-01-01 ... 9999-12-31");
  }
  return DateTime(ticks_ + ticks);
}

DateTime DateTime::AddDays(int64_t days) const {
  // This comes to 3652059 days, a coarse bound that keeps the multiplication below from
  // overflowing. The exact check is left to AddTicks: 3652059 days is MaxTicks + 1 ticks, which it
  // rejects from any start.
  constexpr int64_t kLimit = MaxTicks / TicksPerDay + 1;
  if (days > kLimit || days < -kLimit)
    throw std::out_of_range("DateTime: the result lies outside 0001-01-01 ... 9999-12-31");
  return AddTicks(days * TicksPerDay);
}

std::string DateTime::ToString() const {
  int y, m, d;
  civil(y, m, d);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", y, m, d, Hour(), Minute(), Second(),
                Millisecond());
  return buf;
}

}  // namespace kel::util
