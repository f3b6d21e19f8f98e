/*
 * Runs a small pool of threads that take jobs from one shared queue, each for a single turn of
 * work. A job with more to do is queued again, so a large file does not hold up small ones. On
 * stopping, jobs still queued are left unfinished.
 */
#include "update/hash_workers.h"

#include <algorithm>

#include "update/file_hash_job.h"

namespace kel::update {

HashWorkers& HashWorkers::instance() {
  static HashWorkers workers;
  return workers;
}

HashWorkers::HashWorkers() {
  // Half the cores, kept within 1 to 4 threads: 6 cores give 3, 16 give 4, and an unknown count of
  // 0 gives 1.
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const unsigned count = std::clamp(cores / 2, 1u, 4u);
  for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { run(); });
}

HashWorkers::~HashWorkers() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& t : threads_) t.join();
}

void HashWorkers::schedule(std::shared_ptr<FileHashJob> job) {
  {
    std::lock_guard lock(mutex_);
    ready_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void HashWorkers::run() {
  for (;;) {
    std::shared_ptr<FileHashJob> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !ready_.empty(); });
      if (stopping_) return;
      job = std::move(ready_.front());
      ready_.pop_front();
    }
    // Work runs without the workers' lock; a job with more to do goes to the back of the line.
    if (job->Work()) schedule(std::move(job));
  }
}

}  // namespace kel::update
