// Eight platform threads answer 10,000 times each while the main thread runs frames: every answer
// reaches its function once, on the main thread, each thread's answers in the order it gave them.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sdk/sdk_callbacks.h"
#include "sdk_fixture.h"

namespace {

constexpr int kThreads = 8;
constexpr int kPerThread = 10000;

class SdkAnswersStress : public kel::test::SdkTest {};

TEST_F(SdkAnswersStress, EveryAnswerFromEightThreadsArrivesOnceInItsThreadsOrder) {
  const std::thread::id main_thread = std::this_thread::get_id();
  std::vector<std::vector<int>> seen(kThreads);  // main thread only: a write elsewhere is a race
  int off_main = 0, failures = 0;
  std::vector<std::shared_ptr<IAppsflyerInitCallback>> proxies;
  for (int t = 0; t < kThreads; ++t) {
    proxies.push_back(
        std::make_shared<IAppsflyerInitCallback>([&, t](bool ok, const std::optional<std::string>& payload) {
          if (std::this_thread::get_id() != main_thread) ++off_main;
          if (!ok || !payload) ++failures;
          seen[static_cast<size_t>(t)].push_back(std::stoi(*payload));
        }));
  }
  std::atomic<int> finished{0};
  std::vector<std::thread> platform;
  for (int t = 0; t < kThreads; ++t) {
    platform.emplace_back([&, t] {
      engine::PlatformProxy& proxy = *proxies[static_cast<size_t>(t)];
      for (int i = 0; i < kPerThread; ++i) proxy.invoke("onSuccess", {std::to_string(i)});
      finished.fetch_add(1, std::memory_order_release);
    });
  }
  while (finished.load(std::memory_order_acquire) < kThreads) step();
  for (auto& p : platform) p.join();
  step(2);

  EXPECT_EQ(off_main, 0);
  EXPECT_EQ(failures, 0);
  for (int t = 0; t < kThreads; ++t) {
    const auto& got = seen[static_cast<size_t>(t)];
    ASSERT_EQ(got.size(), static_cast<size_t>(kPerThread)) << "thread " << t;
    size_t out_of_order = 0;
    for (int i = 0; i < kPerThread; ++i) out_of_order += got[static_cast<size_t>(i)] != i;
    EXPECT_EQ(out_of_order, 0u) << "thread " << t;
  }
}

}  // namespace
