// Replaces a file's content in one step: the text goes to a sibling file, is flushed to disk and
// renamed over the target, and the folder is flushed, so a crash or a power loss leaves either the
// old file or the new one, never a part.
#pragma once

#include <string>

namespace kel::update {

class AtomicFile {
 public:
  // False (and the target untouched) when the text cannot be written; `error` then says why.
  static bool Write(const std::string& path, const std::string& text, std::string* error = nullptr);
  // The whole file, or false when it is missing, unreadable or longer than `maxBytes`.
  static bool Read(const std::string& path, size_t maxBytes, std::string& text, std::string* error = nullptr);
};

}  // namespace kel::update
