/*
 * Writes a text so that readers of the target see the old or the new content, and reads a whole
 * file up to a size limit. Write goes through a sibling file in a fixed order: write, flush,
 * rename, flush the folder.
 */
#include "update/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "update/disk_flush.h"

namespace kel::update {

namespace fs = std::filesystem;

bool AtomicFile::Write(const std::string& path, const std::string& text, std::string* error) {
  // In the same folder as the target, so the rename stays within one file system, where it
  // replaces the target in one step.
  const std::string temp = path + ".writing";
  auto fail = [&](const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    ::unlink(temp.c_str());
    return false;
  };
  std::error_code ec;
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent, ec);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail("cannot create '" + temp + "'");
  size_t done = 0;
  // write may take only part of the text; the loop continues from `done`. A signal before any byte
  // was written is simply retried.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return fail("cannot write '" + temp + "'");
    }
    done += static_cast<size_t>(n);
  }
  // Must come before the rename, or a power loss could leave the new name on incomplete content.
  if (::fsync(fd) != 0) {
    ::close(fd);
    return fail("cannot flush '" + temp + "'");
  }
  ::close(fd);
  if (::rename(temp.c_str(), path.c_str()) != 0) return fail("cannot replace '" + path + "'");
  // The rename itself is durable only once the folder is flushed.
  std::string folderError;
  if (!DiskFlush::Folder(parent.string(), &folderError)) {
    if (error) *error = folderError;
    return false;
  }
  return true;
}

bool AtomicFile::Read(const std::string& path, size_t maxBytes, std::string& text, std::string* error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (error) *error = "cannot open '" + path + "'";
    return false;
  }
  text.clear();
  char block[64 * 1024];
  size_t n = 0;
  bool ok = true;
  while ((n = std::fread(block, 1, sizeof block, f)) > 0) {
    // Tested before appending, so `text` never exceeds the limit; a file of exactly maxBytes still
    // passes.
    if (text.size() + n > maxBytes) {
      if (error) *error = "'" + path + "' is longer than " + std::to_string(maxBytes) + " bytes";
      ok = false;
      break;
    }
    text.append(block, n);
  }
  // fread returns 0 at the end of the file and on an error alike; only ferror tells them apart.
  if (ok && std::ferror(f)) {
    if (error) *error = "cannot read '" + path + "'";
    ok = false;
  }
  std::fclose(f);
  return ok;
}

}  // namespace kel::update
