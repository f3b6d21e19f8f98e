/*
 * Hashes a growing file in the background, in turns shared with other jobs. Advance and Finish
 * raise the byte count under the mutex and queue the job; a worker then calls Work, which hashes
 * up to that count and either asks to be queued again or clears scheduled_. Since scheduled_ lets
 * one worker at a time hold the job, Work uses fd_ and md5_ without the lock. Cancellation is
 * looked at between turns, not inside one.
 */
#include "update/file_hash_job.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "update/hash_workers.h"

namespace kel::update {

namespace {
constexpr int64_t kSlice = 4 * 1024 * 1024;  // hashed per turn before other jobs get theirs
constexpr size_t kRead = 256 * 1024;
}  // namespace

std::shared_ptr<FileHashJob> FileHashJob::Start(const std::string& path, int64_t available) {
  auto job = std::make_shared<FileHashJob>(path);
  job->Advance(available);
  return job;
}

FileHashJob::FileHashJob(std::string path) : path_(std::move(path)) {}

FileHashJob::~FileHashJob() {
  if (fd_ >= 0) ::close(fd_);
}

void FileHashJob::ScheduleLocked(std::unique_lock<std::mutex>& lock) {
  if (scheduled_ || cancelled_ || digest_ || failed_) return;
  // Finish must queue the job even with nothing left to hash, because Work is where the digest is
  // made; an empty file gets its digest this way without being opened.
  if (hashed_ >= available_ && !finished_) return;
  scheduled_ = true;
  lock.unlock();
  HashWorkers::instance().schedule(shared_from_this());
}

void FileHashJob::Advance(int64_t available) {
  std::unique_lock lock(mutex_);
  if (available > available_) available_ = available;
  ScheduleLocked(lock);
}

void FileHashJob::Finish(int64_t length) {
  std::unique_lock lock(mutex_);
  if (length > available_) available_ = length;
  finished_ = true;
  ScheduleLocked(lock);
}

void FileHashJob::Cancel() {
  std::lock_guard lock(mutex_);
  cancelled_ = true;
}

bool FileHashJob::Done() const {
  std::lock_guard lock(mutex_);
  return digest_.has_value() || failed_;
}

std::optional<std::string> FileHashJob::Digest() const {
  std::lock_guard lock(mutex_);
  return digest_;
}

bool FileHashJob::Work() {
  int64_t from = 0, to = 0;
  {
    std::lock_guard lock(mutex_);
    if (cancelled_) {
      scheduled_ = false;
      return false;
    }
    from = hashed_;
    // With 10 MiB waiting, the turns take 4, 4 and 2 MiB.
    to = std::min(available_, hashed_ + kSlice);
  }
  bool ok = true;
  if (to > from) {
    if (fd_ < 0) fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    ok = fd_ >= 0;
    // No larger than this turn reads, and not zeroed (pread fills what is hashed): a zeroed
    // 256 KiB block per turn cost a memset of four times a small file's bytes.
    const auto block_size = static_cast<size_t>(std::min<int64_t>(to - from, static_cast<int64_t>(kRead)));
    const auto block = std::make_unique_for_overwrite<uint8_t[]>(block_size);
    int64_t at = from;
    while (ok && at < to) {
      const ssize_t n = ::pread(fd_, block.get(),
                                static_cast<size_t>(std::min<int64_t>(to - at, static_cast<int64_t>(block_size))), at);
      // End of file counts as failure too: bytes must be readable through the file before they are
      // reported, so a writer that buffers has to flush first.
      if (n <= 0) {
        ok = false;
        break;
      }
      md5_.Update({block.get(), static_cast<size_t>(n)});
      at += n;
    }
    to = at;
  }
  // available_ may have grown during the read. Comparing and clearing scheduled_ under one lock
  // means an Advance is either seen here or finds the flag clear and queues the job itself.
  std::lock_guard lock(mutex_);
  hashed_ = to;
  if (!ok) {
    failed_ = true;
    scheduled_ = false;
    return false;
  }
  if (finished_ && hashed_ >= available_) {
    digest_ = md5_.HexDigest();
    scheduled_ = false;
    return false;
  }
  if (hashed_ < available_) return true;  // stays scheduled
  scheduled_ = false;
  return false;
}

}  // namespace kel::update
