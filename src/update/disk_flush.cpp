/*
 * Flushes files and their folders to disk with fsync. Files takes a batch, flushes each file, then
 * each distinct folder once, and returns the paths that cannot be relied on.
 */
#include "update/disk_flush.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

namespace kel::update {

namespace {
bool flush_path(const std::string& path, int flags, const char* what, std::string* error) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) {
    // Only the first failure of a batch is described; later ones do not overwrite it.
    if (error && error->empty())
      *error = std::string("cannot open ") + what + " '" + path + "': " + std::strerror(errno);
    return false;
  }
  const bool ok = ::fsync(fd) == 0;
  if (!ok && error && error->empty())
    *error = std::string("cannot flush ") + what + " '" + path + "': " + std::strerror(errno);
  ::close(fd);
  return ok;
}
}  // namespace

std::vector<std::string> DiskFlush::Files(const std::vector<std::string>& paths, std::string* error) {
  std::vector<std::string> failed;
  // A set, so a hundred files in one folder cost one folder flush.
  std::set<std::string> folders;
  for (const std::string& path : paths) {
    if (!flush_path(path, O_RDONLY, "file", error)) failed.push_back(path);
    const std::string parent = std::filesystem::path(path).parent_path().string();
    folders.insert(parent.empty() ? "." : parent);
  }
  for (const std::string& folder : folders) {
    if (Folder(folder, error)) continue;
    // A new file's name lives in its folder, so if the folder cannot be flushed, its files count
    // as failed too, each listed once.
    for (const std::string& path : paths) {
      const std::string parent = std::filesystem::path(path).parent_path().string();
      if ((parent.empty() ? "." : parent) == folder && std::find(failed.begin(), failed.end(), path) == failed.end())
        failed.push_back(path);
    }
  }
  return failed;
}

bool DiskFlush::Folder(const std::string& path, std::string* error) {
  return flush_path(path.empty() ? "." : path, O_RDONLY | O_DIRECTORY, "folder", error);
}

}  // namespace kel::update
