// A few background threads that compute MD5 digests of files while they are being written: the
// downloads' check of what they received costs the main thread nothing but a counter update.
// Made on first use, one per process, stopped at exit.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kel::update {

class FileHashJob;

class HashWorkers {
 public:
  static HashWorkers& instance();
  ~HashWorkers();
  HashWorkers(const HashWorkers&) = delete;
  HashWorkers& operator=(const HashWorkers&) = delete;

  // Queues a job that has bytes to hash (a job is queued once until a worker takes it).
  void schedule(std::shared_ptr<FileHashJob> job);

 private:
  HashWorkers();
  void run();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::shared_ptr<FileHashJob>> ready_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

}  // namespace kel::update
