/*
 * Reads whole files, replaces files through a temporary one, and checks relative names segment by
 * segment. The helpers share no state and report failure by return value.
 */
#include "engine/base/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream out;
  out << in.rdbuf();
  // An empty file still gives an empty string: inserting no characters sets the fail bit on out,
  // not on in.
  if (in.bad()) return std::nullopt;
  return std::move(out).str();
}

bool write_file_atomically(const std::string& path, std::string_view bytes, std::string* error) {
  auto fail = [&](const std::string& what) {
    // Reads errno at the moment of the call, so cleanup done before it must put the original value
    // back.
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
  };
  const std::filesystem::path target(path);
  if (target.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec) {
      if (error) *error = "cannot create the folder '" + target.parent_path().string() + "': " + ec.message();
      return false;
    }
  }
  // Sitting beside the target keeps the rename within one folder, as a rename cannot cross file
  // systems.
  const std::string temp = path + ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create '" + temp + "'");
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int saved = errno;
      ::close(fd);
      ::unlink(temp.c_str());
      errno = saved;
      return fail("cannot write '" + temp + "'");
    }
    // A write may take only part of the bytes; the next pass goes on from there.
    done += static_cast<size_t>(n);
  }
  // Flushed before the rename, so that a crash does not leave the final name on data that never
  // reached the disk.
  const bool synced = ::fsync(fd) == 0;
  int saved = errno;
  const bool closed = ::close(fd) == 0;
  // When both calls fail, the error from fsync is the one reported.
  if (!closed && synced) saved = errno;
  if (!synced || !closed) {
    ::unlink(temp.c_str());
    errno = saved;
    return fail("cannot flush '" + temp + "'");
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const int saved = errno;
    ::unlink(temp.c_str());
    errno = saved;
    return fail("cannot rename '" + temp + "' to '" + path + "'");
  }
  return true;
}

bool is_contained_name(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  if (name.find('\\') != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  // The <= lets a trailing slash be seen: for "a/" start becomes 2, the size, and the empty last
  // part is refused.
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    std::string_view part =
        name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

}  // namespace engine
