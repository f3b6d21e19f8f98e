// Read-only access to a zip archive's entries (libzip). Outside input: a missing, truncated or
// damaged archive gives an error text, never a crash, and entry sizes are capped.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class ZipArchive {
 public:
  // Largest entry read whole (a bomb's announced size is refused before anything is allocated).
  static constexpr uint64_t kMaxEntrySize = 512ull << 20;

  // Opens `path`; nullptr and `error` set when it is missing or not a readable zip.
  static std::unique_ptr<ZipArchive> Open(const std::string& path, std::string* error = nullptr);
  // Opens an archive held in memory (the bytes are copied).
  static std::unique_ptr<ZipArchive> OpenBytes(std::vector<uint8_t> bytes, std::string* error = nullptr);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // Entry names in archive order (directories left out).
  const std::vector<std::string>& names() const { return names_; }
  bool contains(const std::string& name) const;
  // The entry's bytes; nullopt and `error` set when it is absent, too large or damaged.
  std::optional<std::vector<uint8_t>> read(const std::string& name, std::string* error = nullptr) const;
  // The same bytes in a string (what the asset decoders take), without a copy.
  std::optional<std::string> read_string(const std::string& name, std::string* error = nullptr) const;

 private:
  struct Impl;
  explicit ZipArchive(std::unique_ptr<Impl> impl);
  template <class Buffer>
  std::optional<Buffer> read_entry(const std::string& name, std::string* error) const;
  std::unique_ptr<Impl> impl_;
  std::vector<std::string> names_;
};

}  // namespace engine
