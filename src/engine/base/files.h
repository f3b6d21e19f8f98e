// Small file helpers the engine's loaders share: whole-file reads, atomic replacement, and the
// check that a name given by data or scripts stays inside the folder it is looked up in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The file's bytes; nothing when it cannot be read.
std::optional<std::string> read_file(const std::string& path);

// Replaces `path` with `bytes` so that a reader sees the old file or the new one, never a part:
// writes "<path>.tmp", flushes it to disk, renames it over `path`. Creates missing folders.
// Returns false and sets `error` when it cannot.
bool write_file_atomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// True when `name` is a relative path made of plain segments ("Icon/x", "Entrance"): no "..",
// no "." segments, no empty segments, not absolute, no backslashes or NUL characters. Names that
// fail could reach files outside the folder they are meant for.
bool is_contained_name(std::string_view name);

}  // namespace engine
