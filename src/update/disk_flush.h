// Makes files that were written and renamed into place durable: each file's data is flushed, then
// each folder holding one once, so its new entry survives a power loss. Callers flush a whole
// batch before recording the files anywhere (the device's version copy).
#pragma once

#include <string>
#include <vector>

namespace kel::update {

class DiskFlush {
 public:
  // Flushes every file, then every distinct folder of them. Gives the files that could not be
  // flushed (a missing one among them), or whose folder could not; `error` then names the first
  // failure and why.
  static std::vector<std::string> Files(const std::vector<std::string>& paths, std::string* error = nullptr);
  // Flushes one folder's entries (after a rename into it).
  static bool Folder(const std::string& path, std::string* error = nullptr);
};

}  // namespace kel::update
