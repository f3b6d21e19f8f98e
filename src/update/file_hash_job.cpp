#include "update/file_hash_job.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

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

void FileHashJob::Feed(int64_t offset, std::span<const uint8_t> data) {
  if (data.empty()) return;
  std::unique_lock lock(mutex_);
  const int64_t end = offset + static_cast<int64_t>(data.size());
  // A copy only helps when it continues the bytes already known; anything else comes from the file.
  if (offset >= hashed_ && offset == available_ && buffered_ + static_cast<int64_t>(data.size()) <= kMaxBuffered &&
      !cancelled_) {
    blocks_.push_back({offset, std::vector<uint8_t>(data.begin(), data.end())});
    buffered_ += static_cast<int64_t>(data.size());
  }
  if (end > available_) available_ = end;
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
  std::unique_lock lock(mutex_);
  // Up to one slice a turn, so other jobs get theirs; each byte from a fed copy or, where there is
  // none, from the file.
  const int64_t slice_end = hashed_ + kSlice;
  bool ok = true;
  while (ok && !cancelled_ && hashed_ < available_ && hashed_ < slice_end) {
    if (!blocks_.empty() && blocks_.front().offset == hashed_) {
      Block block = std::move(blocks_.front());
      blocks_.pop_front();
      buffered_ -= static_cast<int64_t>(block.bytes.size());
      lock.unlock();
      md5_.Update(block.bytes);
      lock.lock();
      hashed_ += static_cast<int64_t>(block.bytes.size());
      continue;
    }
    const int64_t to = std::min(blocks_.empty() ? available_ : blocks_.front().offset, slice_end);
    const int64_t from = hashed_;
    lock.unlock();
    if (fd_ < 0) fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    ok = fd_ >= 0;
    std::vector<uint8_t> block(static_cast<size_t>(std::min<int64_t>(to - from, kRead)));
    int64_t at = from;
    while (ok && at < to) {
      const ssize_t n = ::pread(fd_, block.data(), static_cast<size_t>(std::min<int64_t>(to - at, kRead)), at);
      if (n <= 0) {
        ok = false;
        break;
      }
      md5_.Update({block.data(), static_cast<size_t>(n)});
      at += n;
    }
    lock.lock();
    hashed_ = at;
  }
  if (cancelled_) {
    scheduled_ = false;
    return false;
  }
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
