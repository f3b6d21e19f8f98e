// Calendar arithmetic in 100 ns ticks from year 1.
#include "util/date_time.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using kel::util::DateTime;

// Each case is checked both ways: the fields must give the tick count, and the tick count must
// give the fields back. One millisecond is 10,000 ticks, so 9999-12-31 23:59:59.999 begins 9,999
// ticks before MaxTicks.
TEST(DateTime, CivilFieldsRoundTrip) {
  struct Case {
    int y, mo, d, h, mi, s, ms;
    int64_t ticks;
  };
  const Case cases[] = {
      {1, 1, 1, 0, 0, 0, 0, 0},
      {1970, 1, 1, 0, 0, 0, 0, DateTime::UnixEpochTicks},
      {2000, 2, 29, 12, 30, 15, 250, 630'874'242'152'500'000},
      {2038, 1, 19, 3, 14, 7, 0, DateTime::UnixEpochTicks + 2'147'483'647LL * DateTime::TicksPerSecond},
      {9999, 12, 31, 23, 59, 59, 999, DateTime::MaxTicks - 9'999},
  };
  for (const auto& c : cases) {
    const DateTime t(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms);
    EXPECT_EQ(t.Ticks(), c.ticks) << c.y << "-" << c.mo << "-" << c.d;
    EXPECT_EQ(t.Year(), c.y);
    EXPECT_EQ(t.Month(), c.mo);
    EXPECT_EQ(t.Day(), c.d);
    EXPECT_EQ(t.Hour(), c.h);
    EXPECT_EQ(t.Minute(), c.mi);
    EXPECT_EQ(t.Second(), c.s);
    EXPECT_EQ(t.Millisecond(), c.ms);
  }
  EXPECT_EQ(DateTime(2024, 3, 1, 9, 5, 7, 42).ToString(), "2024-03-01 09:05:07.042");
}

TEST(DateTime, InvalidFieldsAndRangesThrow) {
  EXPECT_THROW(DateTime(2023, 2, 29), std::out_of_range);
  // 1900 divides by 100 but not by 400, so it has no 29 February; 2000 divides by 400 and has one.
  EXPECT_THROW(DateTime(1900, 2, 29), std::out_of_range);
  EXPECT_NO_THROW(DateTime(2000, 2, 29));
  EXPECT_THROW(DateTime(2024, 13, 1), std::out_of_range);
  EXPECT_THROW(DateTime(2024, 1, 1, 24), std::out_of_range);
  EXPECT_THROW(DateTime(0, 12, 31), std::out_of_range);
  EXPECT_THROW(DateTime(-1), std::out_of_range);
  EXPECT_THROW(DateTime(1, 1, 1).AddDays(-1), std::out_of_range);
  EXPECT_THROW(DateTime(9999, 12, 31).AddDays(1), std::out_of_range);
  // The sum would not fit in a signed 64-bit integer, so the range has to be checked without
  // relying on a wrapped result.
  EXPECT_THROW(DateTime(9999, 12, 31).AddTicks(INT64_MAX), std::out_of_range);
  // Going back over New Year stays in range and changes day, month and year together.
  EXPECT_EQ(DateTime(2024, 1, 1).AddDays(-1), DateTime(2023, 12, 31));
}

}  // namespace
