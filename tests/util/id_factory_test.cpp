// The id allocator hands out released ids first.
#include "util/id_factory.h"

#include <gtest/gtest.h>

#include "engine/base/logger.h"

namespace {

// With seed 0 the first fresh id is 1. Released ids form a stack: after Rls(1) and Rls(3), Req
// gives 3, then 1.
TEST(IDFactory, IssuesFromTheSeedAndReusesReleasedIdsNewestFirst) {
  IDFactory ids(0);
  EXPECT_EQ(ids.Req(), 1u);
  EXPECT_EQ(ids.Req(), 2u);
  EXPECT_EQ(ids.Req(), 3u);
  ids.Rls(2);
  EXPECT_EQ(ids.Req(), 2u);
  // Reusing 2 did not move the counter, so the next fresh id follows 3.
  EXPECT_EQ(ids.Req(), 4u);
  ids.Rls(1);
  ids.Rls(3);
  EXPECT_EQ(ids.Req(), 3u);
  EXPECT_EQ(ids.Req(), 1u);
}

TEST(IDFactory, DoubleReleaseIsLoggedOnceAndKeepsOneCopy) {
  IDFactory ids(0);
  for (int i = 0; i < 3; ++i) ids.Req();
  engine::LogCapture capture;
  ids.Rls(2);
  ids.Rls(2);
  EXPECT_EQ(capture.count("释放ID: 2 的时候检测池中已存在此id", static_cast<int>(engine::LogLevel::Error)), 1);
  EXPECT_EQ(ids.releasedCount(), 1u);
  EXPECT_EQ(ids.Req(), 2u);
  // The pool held 2 just once, so this request has to take a fresh id.
  EXPECT_EQ(ids.Req(), 4u);
  ids.Rls(2);  // released again after it was handed out: accepted
  EXPECT_EQ(capture.entries().size(), 1u);
}

TEST(IDFactory, ClearStartsOverFromTheSeed) {
  IDFactory ids(100);
  EXPECT_EQ(ids.Req(), 101u);
  EXPECT_EQ(ids.Req(), 102u);
  ids.Rls(101);
  // The released 101 is dropped and the counter returns to the seed 100, so 101 comes out as a
  // fresh id.
  ids.Clear();
  EXPECT_EQ(ids.releasedCount(), 0u);
  EXPECT_EQ(ids.Req(), 101u);
  EXPECT_EQ(ids.Req(), 102u);
}

}  // namespace
