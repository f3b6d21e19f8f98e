// Watches a folder tree for files that were written or moved in (inotify: every folder, close-
// write and rename events, since editors save by writing a new file and renaming it over the old
// one). Polled, never blocking: one read a call, nothing when nothing changed. Folders made later
// are watched as they appear.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class FileWatcher {
 public:
  // Starts watching `root`; `ok()` is false (and `error()` says why) when it cannot.
  explicit FileWatcher(std::string root);
  ~FileWatcher();
  FileWatcher(const FileWatcher&) = delete;
  FileWatcher& operator=(const FileWatcher&) = delete;

  bool ok() const { return fd_ >= 0; }
  const std::string& error() const { return error_; }
  // The files written or moved in since the last call, relative to the root ("panels/A.lua"),
  // each once, in the order first seen.
  std::vector<std::string> poll();

 private:
  void watch_tree(const std::string& relative);

  std::string root_;
  std::string error_;
  int fd_ = -1;
  std::unordered_map<int, std::string> folders_;  // watch descriptor -> folder relative to the root
};

}  // namespace engine
