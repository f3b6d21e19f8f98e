// The task manager against a plain mutex-guarded std::vector<std::function<void()>>, same run,
// same machine: registration from 1, 4 and 8 threads, and one pass over 100,000 queued tasks.
// The figure to quote is ns_per_task of each pair. Neither side allocates per task: the manager
// is given one task object per thread (as a shared handle, copied per registration) and the
// baseline a small closure that fits the function's inline buffer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <latch>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "tasks/qn_mono_task_mgr.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kTasksPerThread = 100000;
constexpr int kPassTasks = 100000;

struct CountTask final : QNPackage::_IQNBaseMonoTask {
  void deal() override { ++runs; }
  int64_t runs = 0;
};

class MutexVector {
 public:
  void add(std::function<void()> f) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(f));
  }
  // Takes the list under the lock, then runs it outside.
  void run_all() {
    std::vector<std::function<void()>> taken;
    {
      std::lock_guard lock(mutex_);
      taken.swap(tasks_);
    }
    for (auto& f : taken) f();
  }
  void clear() {
    std::lock_guard lock(mutex_);
    tasks_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<std::function<void()>> tasks_;
};

void drain(QNPackage::QNMonoTaskMgr& mgr) {
  while (mgr.popMonoTask()) {
  }
  mgr.resetMonoTask();
}

void report(benchmark::State& state, double total_ns, int64_t tasks) {
  state.counters["ns_per_task"] = total_ns / static_cast<double>(tasks);
  state.SetItemsProcessed(tasks);
}

// `threads` threads each register kTasksPerThread tasks at once; only that span is timed.
template <class Register, class Drain>
void registration(benchmark::State& state, Register&& reg, Drain&& drain_all) {
  const int threads = static_cast<int>(state.range(0));
  double total_ns = 0;
  int64_t tasks = 0;
  for (auto _ : state) {
    std::latch ready(threads), go(1);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
      workers.emplace_back([&, t] {
        ready.count_down();
        go.wait();
        for (int i = 0; i < kTasksPerThread; ++i) reg(t);
      });
    }
    ready.wait();
    const auto start = Clock::now();
    go.count_down();
    for (auto& w : workers) w.join();
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    state.SetIterationTime(ns * 1e-9);
    total_ns += ns;
    tasks += static_cast<int64_t>(threads) * kTasksPerThread;
    drain_all();
  }
  report(state, total_ns, tasks);
}

void BM_RegisterTaskMgr(benchmark::State& state) {
  QNPackage::QNMonoTaskMgr mgr;
  std::vector<std::shared_ptr<CountTask>> per_thread;
  for (int t = 0; t < 8; ++t) per_thread.push_back(std::make_shared<CountTask>());
  registration(
      state, [&](int t) { mgr.addMonoTask(per_thread[t]); }, [&] { drain(mgr); });
}

void BM_RegisterMutexVector(benchmark::State& state) {
  MutexVector baseline;
  int64_t runs[8] = {};
  registration(
      state, [&](int t) { baseline.add([&runs, t] { ++runs[t]; }); }, [&] { baseline.clear(); });
}

// One pass over kPassTasks queued tasks: the driver's take-run loop and the reset at its end.
void BM_PassTaskMgr(benchmark::State& state) {
  QNPackage::QNMonoTaskMgr mgr;
  auto task = std::make_shared<CountTask>();
  double total_ns = 0;
  for (auto _ : state) {
    for (int i = 0; i < kPassTasks; ++i) mgr.addMonoTask(task);
    const auto start = Clock::now();
    while (QNPackage::QNMonoTaskPtr t = mgr.popMonoTask()) t->deal();
    mgr.resetMonoTask();
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    state.SetIterationTime(ns * 1e-9);
    total_ns += ns;
  }
  benchmark::DoNotOptimize(task->runs);
  report(state, total_ns, state.iterations() * kPassTasks);
}

void BM_PassMutexVector(benchmark::State& state) {
  MutexVector baseline;
  int64_t runs = 0;
  double total_ns = 0;
  for (auto _ : state) {
    for (int i = 0; i < kPassTasks; ++i) baseline.add([&runs] { ++runs; });
    const auto start = Clock::now();
    baseline.run_all();
    const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
    state.SetIterationTime(ns * 1e-9);
    total_ns += ns;
  }
  benchmark::DoNotOptimize(runs);
  report(state, total_ns, state.iterations() * kPassTasks);
}

BENCHMARK(BM_RegisterTaskMgr)->Arg(1)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegisterMutexVector)->Arg(1)->Arg(4)->Arg(8)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassTaskMgr)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PassMutexVector)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
