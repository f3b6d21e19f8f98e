// Loader sharing, reference counts, completion and collection, on a stepped clock.
#include "assets/k4_loader.h"

#include <gtest/gtest.h>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"

namespace {

using K4Engine::K4Loader;

struct Thing : engine::Object {
  explicit Thing(std::string n) : engine::Object(std::move(n)) {}
  void Kill() { sever(); }  // what destroying an object does to its handles
};

// Completes at once in Sync mode; in Async mode when the test says so.
class TestLoader : public K4Loader {
 public:
  static std::shared_ptr<TestLoader> Load(std::string_view url, OnLoadFinished cb = {},
                                          E_LoadMode mode = E_LoadMode::Sync) {
    return K4Loader::Load<TestLoader>(url, std::move(cb), {static_cast<int32_t>(mode)});
  }
  void Finish(bool ok) { Complete(ok ? std::make_shared<Thing>(URL()) : nullptr); }
  void FinishWith(Result_t result) { Complete(std::move(result)); }
  int disposed = 0;
  static inline int made = 0;

 protected:
  void Init(const std::string& url, const Args& args) override {
    K4Loader::Init(url, args);
    ++made;
    if (m_Mode == E_LoadMode::Sync) Finish(url != "missing");
  }
  void OnDispose() override { ++disposed; }
};

class OtherLoader : public TestLoader {
 public:
  static std::shared_ptr<OtherLoader> Load(std::string_view url) { return K4Loader::Load<OtherLoader>(url, {}, {0}); }
};

class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override { K4Loader::ClearAll(); }
  void TearDown() override { K4Loader::ClearAll(); }
  void wait(double seconds) {
    for (double t = 0; t < seconds; t += 0.1) rt.step(0.1);
  }
  engine::ManualClock clock;
  engine::Runtime rt{clock};
};

TEST_F(LoaderTest, SharedPerClassAndAddressWithCountedReferences) {
  auto a = TestLoader::Load("x");
  auto b = TestLoader::Load("x", {}, K4Loader::E_LoadMode::Async);  // the mode of a second Load is not used
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->RefCount(), 2);
  a->Release();
  EXPECT_FALSE(a->IsDisposing());
  EXPECT_EQ(K4Loader::UnusedCount(), 0u);
  auto other = OtherLoader::Load("x");  // another class, another loader
  EXPECT_NE(static_cast<K4Loader*>(other.get()), static_cast<K4Loader*>(a.get()));
  EXPECT_EQ(other->RefCount(), 1);
  EXPECT_EQ(TestLoader::Load(""), nullptr);
}

TEST_F(LoaderTest, ReleasedLoaderIsTakenBackBeforeTheCollection) {
  auto a = TestLoader::Load("x");
  a->Release();
  EXPECT_TRUE(a->IsDisposing());
  EXPECT_EQ(K4Loader::UnusedCount(), 1u);
  auto again = TestLoader::Load("x");
  EXPECT_EQ(again, a);
  EXPECT_FALSE(again->IsDisposing());
  EXPECT_EQ(again->RefCount(), 1);
  EXPECT_EQ(K4Loader::UnusedCount(), 0u);
}

TEST_F(LoaderTest, CallbackOnADoneLoaderRunsBeforeLoadReturns) {
  engine::LogCapture capture;
  bool called = false, ok = false;
  TestLoader::Load("x");
  TestLoader::Load("x", [&](bool isOk, const K4Loader::Result_t& r) {
    called = true;
    ok = isOk && r && r->name() == "x";
  });
  EXPECT_TRUE(called);
  EXPECT_TRUE(ok);
  bool missing_ok = true;
  TestLoader::Load("missing", [&](bool isOk, const K4Loader::Result_t&) { missing_ok = isOk; });
  EXPECT_FALSE(missing_ok);
  EXPECT_TRUE(capture.contains("load error: missing"));
}

TEST_F(LoaderTest, CallbackOfALoaderCollectedBeforeCompletionGetsNothing) {
  std::vector<bool> results;
  auto a = TestLoader::Load(
      "slow", [&](bool ok, const K4Loader::Result_t& r) { results.push_back(ok && r); }, K4Loader::E_LoadMode::Async);
  a->Release();
  K4Loader::ForceDisposeUnused();
  EXPECT_EQ(K4Loader::CachedCount(), 0u);
  EXPECT_EQ(a->disposed, 0);  // not done: only taken out of the cache
  a->Finish(true);
  EXPECT_EQ(results, std::vector<bool>{false});
  auto fresh = TestLoader::Load("slow", {}, K4Loader::E_LoadMode::Async);
  EXPECT_NE(fresh, a);
}

TEST_F(LoaderTest, CollectionWaitsOneSecondAndRunsAtItsInterval) {
  K4Loader::CheckGarbageCollect();  // the first collection runs at once and starts the interval
  auto a = TestLoader::Load("x");
  a->Release();
  K4Loader::CheckGarbageCollect();
  EXPECT_EQ(K4Loader::CachedCount(), 1u);  // within the interval: nothing runs
  wait(K4Loader::GcIntervalTime() + 0.05);
  K4Loader::CheckGarbageCollect();
  EXPECT_EQ(K4Loader::CachedCount(), 0u);
  EXPECT_EQ(a->disposed, 1);
  EXPECT_EQ(a->Result(), nullptr);

  auto b = TestLoader::Load("y");
  wait(K4Loader::GcIntervalTime() + 0.05);
  b->Release();
  K4Loader::CheckGarbageCollect();  // released a moment ago: kept
  EXPECT_EQ(K4Loader::CachedCount(), 1u);
  K4Loader::ForceDisposeUnused();
  EXPECT_EQ(K4Loader::CachedCount(), 0u);
  EXPECT_EQ(b->disposed, 1);
}

TEST_F(LoaderTest, ForceDisposeWarnsUnlessHeldOnce) {
  engine::LogCapture capture;
  auto a = TestLoader::Load("x");
  a->ForceDispose();
  EXPECT_FALSE(capture.contains("引用计数并不未空"));
  EXPECT_TRUE(capture.contains("x => Assets ForceDispose()"));
  auto b = TestLoader::Load("y");
  TestLoader::Load("y");
  b->ForceDispose();
  EXPECT_TRUE(capture.contains("强制Dispose的时候, y 引用计数并不未空:2"));
  EXPECT_EQ(b->disposed, 1);
  EXPECT_EQ(K4Loader::CachedCount(), 0u);
}

TEST_F(LoaderTest, ClearAllForgetsLoadersAndAStaleDisposeLeavesTheNewOneAlone) {
  auto old = TestLoader::Load("x");
  K4Loader::ClearAll();
  auto fresh = TestLoader::Load("x");
  EXPECT_NE(fresh, old);
  EXPECT_EQ(old->disposed, 0);  // forgotten, not told
  old->Dispose();               // an old loader's dispose must not drop the loader now cached
  EXPECT_EQ(TestLoader::Load("x"), fresh);
}

TEST_F(LoaderTest, ADisposedLoaderReleasesWhatItHoldsOnce) {
  auto a = TestLoader::Load("x");
  a->ForceDispose();
  a->Release();  // a stale holder gives its reference back afterwards
  K4Loader::ForceDisposeUnused();
  a->Dispose();
  EXPECT_EQ(a->disposed, 1);
  EXPECT_EQ(K4Loader::UnusedCount(), 0u);
}

TEST_F(LoaderTest, ALoaderDisposedWhileLoadingFreesItsResultWhenItCompletes) {
  std::vector<bool> results;
  auto a = TestLoader::Load(
      "slow", [&](bool ok, const K4Loader::Result_t&) { results.push_back(ok); }, K4Loader::E_LoadMode::Async);
  a->ForceDispose();  // still referenced, so not disposing: only taken out of use
  auto thing = std::make_shared<Thing>("made late");
  a->FinishWith(thing);
  EXPECT_EQ(results, std::vector<bool>{false});
  EXPECT_EQ(a->disposed, 1);  // what it made is let go at once, not held by whoever keeps the loader
  EXPECT_EQ(a->Result(), nullptr);
  EXPECT_EQ(thing.use_count(), 1);
}

TEST_F(LoaderTest, ADestroyedResultReadsEmpty) {
  auto thing = std::make_shared<Thing>("x");
  auto a = TestLoader::Load("later", {}, K4Loader::E_LoadMode::Async);
  a->FinishWith(thing);
  EXPECT_EQ(a->Result(), thing);
  thing->Kill();
  EXPECT_EQ(a->Result(), nullptr);
  bool ok = true;
  engine::LogCapture capture;
  TestLoader::Load("later", [&](bool isOk, const K4Loader::Result_t& r) { ok = isOk || r; });
  EXPECT_FALSE(ok);
  EXPECT_TRUE(capture.contains("load error: later"));
}

TEST_F(LoaderTest, ACollectionIsDueOnAClockThatRestarted) {
  wait(K4Loader::GcIntervalTime() + 1);
  K4Loader::CheckGarbageCollect();  // the last collection now lies in this clock's future...
  engine::ManualClock fresh;
  engine::Runtime again(fresh);  // ...of a new engine instance whose time starts at 0
  auto a = TestLoader::Load("x");
  a->Release();
  fresh.advance(1.5);
  K4Loader::CheckGarbageCollect();
  EXPECT_EQ(a->disposed, 1);
}

}  // namespace
