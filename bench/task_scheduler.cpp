// The task manager against a plain mutex-guarded std::vector<std::function<void()>>, same run,
// paired in alternating batches: registration from 1, 4 and 8 threads, and one pass over 100,000
// queued tasks. Neither side allocates per task: the manager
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

#include "paired.h"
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

using kel::bench::Sides;

// `threads` threads each register kTasksPerThread tasks at once, `n` times; only the
// registration is timed (not the threads' start), and the queue is drained untimed after each.
template <class Register, class Drain>
double registration(int threads, int64_t n, Register& reg, Drain& drain_all) {
  double timed = 0;
  for (int64_t k = 0; k < n; ++k) {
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
    timed += std::chrono::duration<double>(Clock::now() - start).count();
    drain_all();
  }
  return timed;
}

struct RegistrationFixture {
  QNPackage::QNMonoTaskMgr mgr;
  std::vector<std::shared_ptr<CountTask>> per_thread;
  MutexVector baseline;
  int64_t runs[8] = {};
  RegistrationFixture() {
    for (int t = 0; t < 8; ++t) per_thread.push_back(std::make_shared<CountTask>());
  }
};

Sides registration_sides(int threads) {
  auto f = std::make_shared<RegistrationFixture>();
  return Sides{.floor =
                   [f, threads](int64_t n) {
                     auto reg = [&](int t) { f->baseline.add([runs = f->runs, t] { ++runs[t]; }); };
                     auto drain_all = [&] { f->baseline.clear(); };
                     return registration(threads, n, reg, drain_all);
                   },
               .path =
                   [f, threads](int64_t n) {
                     auto reg = [&](int t) { f->mgr.addMonoTask(f->per_thread[t]); };
                     auto drain_all = [&] { drain(f->mgr); };
                     return registration(threads, n, reg, drain_all);
                   }};
}

KEL_PAIR({.name = "tasks.register_1_thread",
          .what = "Task registration (`addMonoTask`), 1 thread",
          .floor = "a `std::mutex`-guarded `std::vector<std::function<void()>>`",
          .items = kTasksPerThread,
          .item = "task",
          .make = [] { return registration_sides(1); }});
KEL_PAIR({.name = "tasks.register_4_threads",
          .what = "Task registration, 4 threads at once",
          .floor = "the mutex-guarded vector, 4 threads",
          .items = 4 * kTasksPerThread,
          .item = "task",
          .make = [] { return registration_sides(4); }});
KEL_PAIR({.name = "tasks.register_8_threads",
          .what = "Task registration, 8 threads at once",
          .floor = "the mutex-guarded vector, 8 threads",
          .items = 8 * kTasksPerThread,
          .item = "task",
          .make = [] { return registration_sides(8); }});

// One pass over kPassTasks queued tasks: the driver's take-run loop and the reset at its end; the
// queue is filled untimed before each pass.
struct PassFixture {
  QNPackage::QNMonoTaskMgr mgr;
  std::shared_ptr<CountTask> task = std::make_shared<CountTask>();
  MutexVector baseline;
  int64_t runs = 0;
};

KEL_PAIR({.name = "tasks.pass",
          .what = "One pass of the task manager over 100,000 queued tasks",
          .floor = "the mutex-guarded vector: take the list under the lock, run it outside",
          .items = kPassTasks,
          .item = "task",
          .make = [] {
            auto f = std::make_shared<PassFixture>();
            return Sides{.floor =
                             [f](int64_t n) {
                               double timed = 0;
                               for (int64_t k = 0; k < n; ++k) {
                                 for (int i = 0; i < kPassTasks; ++i) f->baseline.add([f = f.get()] { ++f->runs; });
                                 const auto start = Clock::now();
                                 f->baseline.run_all();
                                 timed += std::chrono::duration<double>(Clock::now() - start).count();
                               }
                               benchmark::DoNotOptimize(f->runs);
                               return timed;
                             },
                         .path =
                             [f](int64_t n) {
                               double timed = 0;
                               for (int64_t k = 0; k < n; ++k) {
                                 for (int i = 0; i < kPassTasks; ++i) f->mgr.addMonoTask(f->task);
                                 const auto start = Clock::now();
                                 while (QNPackage::QNMonoTaskPtr t = f->mgr.popMonoTask()) t->deal();
                                 f->mgr.resetMonoTask();
                                 timed += std::chrono::duration<double>(Clock::now() - start).count();
                               }
                               benchmark::DoNotOptimize(f->task->runs);
                               return timed;
                             }};
          }});

}  // namespace

KEL_BENCH_MAIN()
