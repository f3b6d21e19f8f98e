// The MD5 digest of one file that is still being appended to. The writer (main thread) reports
// how many bytes are on disk; a background worker reads and hashes them meanwhile. Once the writer
// has finished, the digest is ready as soon as the worker has caught up.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/base/md5.h"

namespace kel::update {

class FileHashJob : public std::enable_shared_from_this<FileHashJob> {
 public:
  // Hashes `path` from its first byte; `available` bytes are on disk already.
  static std::shared_ptr<FileHashJob> Start(const std::string& path, int64_t available);
  explicit FileHashJob(std::string path);
  ~FileHashJob();

  // Writer side, main thread: the file now holds `available` bytes (never fewer than before).
  void Advance(int64_t available);
  // No more bytes will come.
  void Finish(int64_t length);
  // Stops hashing; the digest never comes.
  void Cancel();

  // True once finished and hashed (or failed).
  bool Done() const;
  // The digest, or nullopt while not done or when the file could not be read.
  std::optional<std::string> Digest() const;

 private:
  friend class HashWorkers;
  // Worker side: hashes what is available, a slice at a time. True when it should be queued again.
  bool Work();
  void ScheduleLocked(std::unique_lock<std::mutex>& lock);

  const std::string path_;
  int fd_ = -1;
  engine::Md5Hasher md5_;
  mutable std::mutex mutex_;
  int64_t available_ = 0;
  int64_t hashed_ = 0;
  bool finished_ = false;
  bool cancelled_ = false;
  bool scheduled_ = false;
  bool failed_ = false;
  std::optional<std::string> digest_;
};

}  // namespace kel::update
