// Element pools and list pools.
#include "util/pool.h"

#include <gtest/gtest.h>

#include "engine/base/logger.h"
#include "util/list_pool.h"

namespace {

using Tolvo::Collections::ListPool;
using Tolvo::Collections::Pool;

struct Item {
  int gets = 0;
  int recycles = 0;
};

// The numbers trace the bookkeeping: two Gets on an empty pool make two elements, so count is 2.
// Recycling one leaves 1 inactive and 2 - 1 = 1 active. The next Get takes that free element back,
// so count stays 2.
TEST(Pool, GetReusesFreeElementsAndCountsWhatItMade) {
  // The first callback runs on a Get, for a newly made element too, which is why a reaches 2 gets
  // after two Gets. The second runs on Recycle.
  Pool<Item> pool([](Item& i) { ++i.gets; }, [](Item& i) { ++i.recycles; });
  auto a = pool.Get();
  auto b = pool.Get();
  EXPECT_EQ(pool.count, 2);
  EXPECT_EQ(pool.activeCount(), 2);
  EXPECT_TRUE(pool.Recycle(a));
  EXPECT_EQ(pool.inactiveCount(), 1);
  EXPECT_EQ(pool.activeCount(), 1);
  EXPECT_EQ(a->recycles, 1);
  auto again = pool.Get();
  EXPECT_EQ(again, a);
  EXPECT_EQ(a->gets, 2);
  EXPECT_EQ(pool.count, 2);
  EXPECT_NE(b, a);
}

TEST(Pool, DoubleRecycleOfTheTopElementFailsAndKeepsThePool) {
  const std::string kError = "Internal error. Trying to destroy object that is already released to pool.";
  Pool<Item> pool;
  auto a = pool.Get();
  auto b = pool.Get();
  {
    engine::LogCapture capture;
    EXPECT_TRUE(pool.Recycle(a));
    EXPECT_FALSE(pool.Recycle(a));
    EXPECT_EQ(capture.count(kError, static_cast<int>(engine::LogLevel::Error)), 1);
    EXPECT_EQ(pool.inactiveCount(), 1);
    // This pool was built without callbacks, so even the accepted recycle leaves the counter at 0.
    EXPECT_EQ(a->recycles, 0);
  }
  {
    // Only the top of the free stack is compared: A, B, A goes through.
    engine::LogCapture capture;
    EXPECT_TRUE(pool.Recycle(b));
    EXPECT_TRUE(pool.Recycle(a));
    EXPECT_EQ(capture.count(kError), 0);
    // The free stack now holds a, b, a: three entries for two elements.
    EXPECT_EQ(pool.inactiveCount(), 3);
  }
  engine::LogCapture capture;
  EXPECT_FALSE(pool.Recycle(nullptr));
  EXPECT_EQ(pool.inactiveCount(), 3);
}

TEST(Pool, ClearForgetsFreeElementsAndTheCount) {
  Pool<Item> pool;
  auto a = pool.Get();
  auto held = pool.Get();
  pool.Recycle(a);
  pool.Clear();
  EXPECT_EQ(pool.count, 0);
  EXPECT_EQ(pool.inactiveCount(), 0);
  EXPECT_NE(pool.Get(), a);  // a new element, not the forgotten one
  EXPECT_EQ(pool.count, 1);
  EXPECT_NE(held, nullptr);  // handed-out elements stay their holders'
}

// The list is still readable through the old pointer after Recycle, which shows that it is emptied
// on the way in, not at the next Get. The last check needs ListPool<float> to stay unused in the
// whole test process.
TEST(ListPool, RecycledListsComeBackEmptyWithTheirCapacity) {
  auto list = ListPool<int>::Get();
  list->assign({1, 2, 3});
  const auto capacity = list->capacity();
  ListPool<int>::Recycle(list);
  EXPECT_TRUE(list->empty());
  auto again = ListPool<int>::Get();
  EXPECT_EQ(again, list);
  EXPECT_GE(again->capacity(), capacity);
  // A pool per element type.
  EXPECT_EQ(ListPool<float>::pool().count, 0);
}

}  // namespace
