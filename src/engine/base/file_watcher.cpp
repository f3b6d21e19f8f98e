/*
 * Puts inotify watches on a folder tree, leaving out hidden and linked subfolders, and turns
 * kernel events into relative file paths. The constructor walks the tree through watch_tree, which
 * fills folders_; poll uses that map to find an event's folder, and calls watch_tree again when a
 * new folder appears.
 */
#include "engine/base/file_watcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace engine {

namespace {
constexpr uint32_t kFileEvents = IN_CLOSE_WRITE | IN_MOVED_TO;
// IN_CREATE is there to notice new folders; a new file is reported by poll only once it is closed
// after writing or moved in.
constexpr uint32_t kFolderEvents = kFileEvents | IN_CREATE | IN_ONLYDIR;
}  // namespace

FileWatcher::FileWatcher(std::string root) : root_(std::move(root)) {
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) {
    error_ = std::string("inotify: ") + std::strerror(errno);
    return;
  }
  std::error_code ec;
  if (!std::filesystem::is_directory(root_, ec)) {
    error_ = "'" + root_ + "' is not a folder";
    ::close(fd_);
    fd_ = -1;
    return;
  }
  watch_tree("");
}

FileWatcher::~FileWatcher() {
  if (fd_ >= 0) ::close(fd_);
}

void FileWatcher::watch_tree(const std::string& relative) {
  namespace fs = std::filesystem;
  const fs::path folder = relative.empty() ? fs::path(root_) : fs::path(root_) / relative;
  // Watching before listing means a subfolder made in between shows up in the listing, as an
  // event, or both.
  const int wd = ::inotify_add_watch(fd_, folder.c_str(), kFolderEvents);
  if (wd < 0) {
    error_ = "cannot watch '" + folder.string() + "': " + std::strerror(errno);
    return;
  }
  // inotify gives back the same descriptor for a folder already watched, so a second visit
  // replaces its entry.
  folders_[wd] = relative;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    // Following links could recurse without end when one points to a parent folder.
    if (!entry.is_directory(ec) || entry.is_symlink(ec)) continue;
    const std::string name = entry.path().filename().string();
    if (name.starts_with('.')) continue;  // .git, editors' and caches' folders
    watch_tree(relative.empty() ? name : relative + "/" + name);
  }
}

std::vector<std::string> FileWatcher::poll() {
  std::vector<std::string> changed;
  if (fd_ < 0) return changed;
  alignas(inotify_event) char buf[16384];
  for (;;) {
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n <= 0) break;  // EAGAIN: nothing more
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
      // Events vary in length, so step past this one before any continue below.
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      const auto folder = folders_.find(e->wd);
      if (folder == folders_.end() || e->len == 0) continue;
      const std::string name(e->name);
      const std::string relative = folder->second.empty() ? name : folder->second + "/" + name;
      if (e->mask & IN_ISDIR) {
        if ((e->mask & (IN_CREATE | IN_MOVED_TO)) && !name.starts_with('.')) watch_tree(relative);
        continue;
      }
      if (!(e->mask & kFileEvents)) continue;
      if (std::find(changed.begin(), changed.end(), relative) == changed.end()) changed.push_back(relative);
    }
  }
  return changed;
}

}  // namespace engine
