// The Content-Range header both resuming downloads read.
#include "update/content_range.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct RangeCase {
  std::string header;
  bool parsed;
  int64_t first;
  int64_t total;
};
const RangeCase kRanges[] = {
    {"bytes 1000-2999/3000", true, 1000, 3000},
    {"bytes 0-9/10", true, 0, 10},
    {"bytes */3000", true, -1, 3000},  // a 416's form
    {"bytes 5-9/*", true, 5, -1},
    {"", false, 0, 0},
    {"bytes 1000-", false, 0, 0},  // no total
    {"items 0-9/10", false, 0, 0},
    {"bytes x-9/10", false, 0, 0},
    {"bytes 0-9/ten", false, 0, 0},
    // Found by the fuzzer: trailing bytes after a number, and ranges no file of that size has.
    {"bytes 101-199/10te", false, 0, 0},
    {"bytes 101-199/10", false, 0, 0},
    {"bytes 9-5/10", false, 0, 0},
    {"bytes 0-9/10 ", false, 0, 0},
    {"bytes +0-9/10", false, 0, 0},
    {"bytes 0-99999999999999999999/*", false, 0, 0},
};

TEST(ContentRange, GivesTheFirstByteAndTheTotal) {
  for (const auto& c : kRanges) {
    const auto range = kel::update::ParseContentRange(c.header);
    ASSERT_EQ(range.has_value(), c.parsed) << c.header;
    if (!range) continue;
    EXPECT_EQ(range->first, c.first) << c.header;
    EXPECT_EQ(range->total, c.total) << c.header;
  }
}

}  // namespace
