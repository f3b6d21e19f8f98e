// The four cache controllers: warm-up, growth and the warning count, returns (checked or
// trusted), the cap of the unexpandable one, discard, and init twice.
#include "tasks/qn_cache_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/base/logger.h"
#include "tasks/qn_cache_un_expand_controller.h"
#include "tasks/qn_unsafe_cache_controller.h"
#include "tasks/qn_unsafe_thread_cache_controller.h"

namespace {

struct Template {
  int id = 0;
};
struct Item {
  int id = 0;
  int made_from = 0;  // the template's id, 0 for none
  int resets = 0;
  int discards = 0;
};
using ItemPtr = std::shared_ptr<Item>;

// A concrete cache over any of the four controllers, counting what the controller asks of it.
template <template <class, class> class Controller>
struct TestCache final : Controller<Item, Template> {
  using Controller<Item, Template>::Controller;
  std::string _warningTxt() const override { return "TestCache"; }
  void _onInit(const std::shared_ptr<Template>&) override { ++inits; }
  ItemPtr _createItem(const std::shared_ptr<Template>& t) override {
    if (made >= create_limit) return nullptr;
    return std::make_shared<Item>(Item{++made, t ? t->id : 0});
  }
  void _discardItem(const ItemPtr& item) override {
    ++item->discards;
    ++discards;
  }
  void _resetItem(const ItemPtr& item) override { ++item->resets; }
  void _discard() override { ++discard_hooks; }

  int made = 0, create_limit = 1 << 30, inits = 0, discards = 0, discard_hooks = 0;
};

using Tracking = TestCache<QNPackage::_AQNCacheController>;
using Capped = TestCache<QNPackage::_AQNCacheUnExpandController>;
using Unsafe = TestCache<QNPackage::_AQNUnsafeCacheController>;
using Locked = TestCache<QNPackage::_AQNUnsafeThreadCacheController>;

std::shared_ptr<Template> make_template(int id) { return std::make_shared<Template>(Template{id}); }

TEST(CacheController, GrowsOneItemAtATimeAndRaisesTheWarningCountPastIt) {
  engine::LogCapture log;
  Tracking cache(2, 4);
  cache.init(make_template(1));
  EXPECT_EQ(cache.totalCount(), 2);
  EXPECT_EQ(cache.inits, 1);
  std::vector<int> totals;
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(cache.popItem());
    totals.push_back(cache.totalCount());
    if (i == 3) {
      EXPECT_EQ(cache.warningCount(), 4);
    }
  }
  EXPECT_EQ(totals, (std::vector<int>{2, 2, 3, 4, 5}));
  EXPECT_EQ(cache.warningCount(), 6);
  EXPECT_EQ(cache.maxCacheCount(), 6);
  EXPECT_EQ(cache.usedItemList().size(), 5u);
  EXPECT_TRUE(log.contains("TestCache: cache grew past its warning count, now 6"));
}

TEST(CacheController, IgnoresAReturnTwiceAndItemsItDidNotHandOut) {
  Tracking cache(1, 4);
  cache.init(make_template(1));
  ItemPtr item = cache.popItem();
  cache.pushBackCacheItem(item);
  cache.pushBackCacheItem(item);
  cache.pushBackCacheItem(std::make_shared<Item>());
  cache.pushBackCacheItem(nullptr);
  EXPECT_EQ(cache.freeCount(), 1);
  EXPECT_EQ(item->resets, 2);  // once when made, once when returned
  EXPECT_EQ(cache.popItem(), item);
}

TEST(CacheController, ReturnsShrinkThePoolTowardItsMaximum) {
  engine::LogCapture log;
  Tracking cache(1, 2, 3);
  cache.init(make_template(1));
  ItemPtr first = cache.popItem();
  ItemPtr second = cache.popItem();  // makes three at once: 4 > 2 raises the warning count and maximum to 3
  EXPECT_EQ(cache.totalCount(), 4);
  EXPECT_EQ(cache.maxCacheCount(), 3);
  cache.pushBackCacheItem(first);  // 4 owned > 3: discarded for good
  EXPECT_EQ(first->discards, 1);
  EXPECT_EQ(cache.totalCount(), 3);
  cache.pushBackCacheItem(second);  // 3 owned: kept
  EXPECT_EQ(second->discards, 0);
  EXPECT_EQ(cache.freeCount(), 3);
}

TEST(CacheController, DiscardReleasesEveryOwnedItemAndAllowsANewInit) {
  Tracking cache(2, 4);
  cache.init(make_template(1));
  ItemPtr out = cache.popItem();
  cache.discard();
  EXPECT_EQ(cache.discards, 2);
  EXPECT_EQ(cache.discard_hooks, 1);
  EXPECT_EQ(cache.totalCount(), 0);
  EXPECT_EQ(cache.usedItemList().size(), 1u);  // not touched
  cache.init(make_template(2));
  EXPECT_EQ(cache.totalCount(), 2);
  EXPECT_EQ(cache.popItem()->made_from, 2);
}

TEST(CacheUnExpandController, HandsOutAtMostOneMoreThanItsMaximum) {
  Capped cache(0, 1);
  cache.init(make_template(1));
  EXPECT_EQ(cache.totalCount(), 0);
  ItemPtr a = cache.popItem();
  ItemPtr b = cache.popItem();
  ASSERT_TRUE(a && b);
  EXPECT_EQ(cache.popItem(), nullptr);                // both out: more than the maximum of 1
  cache.pushBackCacheItem(std::make_shared<Item>());  // foreign: ignored
  EXPECT_EQ(cache.popItem(), nullptr);
  cache.pushBackCacheItem(b);  // 2 owned > 1: discarded
  EXPECT_EQ(b->discards, 1);
  ItemPtr c = cache.popItem();
  ASSERT_TRUE(c);
  EXPECT_EQ(c->id, 3);  // none free: exactly one new item
  EXPECT_EQ(cache.totalCount(), 2);
}

TEST(UnsafeCacheController, TrustsItsCallersWithReturns) {
  Unsafe cache(1, 4);
  cache.init(make_template(1));
  ItemPtr item = cache.popItem();
  cache.pushBackCacheItem(item);
  cache.pushBackCacheItem(item);  // twice on the free stack
  cache.pushBackCacheItem(nullptr);
  EXPECT_EQ(cache.enableCount(), 2);
  EXPECT_EQ(cache.popItem(), item);
  EXPECT_EQ(cache.popItem(), item);
  EXPECT_EQ(cache.totalCreateCount(), 1);
}

TEST(UnsafeCacheController, InitsOnceEvenAfterDiscardAndDiscardsStaleEntriesToo) {
  Unsafe cache(2, 4);
  cache.init(make_template(1));
  ItemPtr out = cache.popItem();  // its entry stays in the list, stale
  cache.discard();
  EXPECT_EQ(cache.discards, 2);
  EXPECT_EQ(out->discards, 1);
  EXPECT_EQ(cache.enableCount(), 0);
  cache.init(make_template(2));
  EXPECT_EQ(cache.inits, 1);
  EXPECT_EQ(cache.totalCreateCount(), 2);
  EXPECT_EQ(cache.popItem()->made_from, 0);  // made from no template: the first was forgotten
}

TEST(UnsafeCacheController, WarningCountFollowsItemsEverMade) {
  engine::LogCapture log;
  Unsafe cache(0, 2);
  cache.init(make_template(1));
  for (int i = 0; i < 3; ++i) cache.popItem();
  EXPECT_EQ(cache.totalCreateCount(), 3);
  EXPECT_EQ(cache.warningCount(), 3);
  EXPECT_EQ(cache.maxCacheCount(), 3);
  EXPECT_EQ(log.count("TestCache: cache grew past its warning count, now 3"), 1);
}

TEST(UnsafeThreadCacheController, SecondInitLogsAnErrorAndKeepsTheFirstTemplate) {
  engine::LogCapture log;
  Locked cache(1, 4);
  cache.init(make_template(1));
  cache.init(make_template(2));
  EXPECT_TRUE(log.contains("Init Cache Controller multiple times!", static_cast<int>(engine::LogLevel::Error)));
  EXPECT_EQ(cache.inits, 1);
  cache.popItem();
  EXPECT_EQ(cache.popItem()->made_from, 1);
  EXPECT_EQ(cache.totalCreateCount(), 2);
}

// A _createItem that gives none ends the warm-up early, quietly, for every controller.
template <class Cache>
void expect_short_warm_up() {
  engine::LogCapture log;
  Cache cache(5, 8);
  cache.create_limit = 2;
  cache.init(make_template(1));
  EXPECT_EQ(cache.made, 2);
  EXPECT_EQ(cache.inits, 1);
  EXPECT_TRUE(cache.popItem());
  EXPECT_TRUE(cache.popItem());
  EXPECT_EQ(cache.popItem(), nullptr);  // nothing free and nothing more can be made
  EXPECT_TRUE(log.entries().empty()) << log.text();
}

TEST(CacheControllers, WarmUpStopsEarlyWhenNoItemCanBeMade) {
  expect_short_warm_up<Tracking>();
  expect_short_warm_up<Capped>();
  expect_short_warm_up<Unsafe>();
  expect_short_warm_up<Locked>();
}

}  // namespace
