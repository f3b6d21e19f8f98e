/*
 * Reads files, digests them and changes directory trees, with no state kept between calls. The
 * three tree operations recurse and share one pattern: subdirectories are kept in a list and
 * entered once the directory iterator has finished. Copying and renaming pass over those that
 * IsSkippedDirectory names, while deleting takes them all. std::filesystem is called in its
 * throwing form, so an error part way leaves the tree partly changed.
 */
#include "update/file_utility.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/base/md5.h"

namespace fs = std::filesystem;

namespace K4Engine {

namespace {
// The search goes on behind the inserted text, so a `to` that contains `from` cannot loop for
// ever. An empty `from` would match at each position and is turned away.
void replace_all(std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

flatbuffers::DetachedBuffer FileUtility::LoadBytes(const std::string& url) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(url.c_str(), "rb"));
  if (!file) throw std::runtime_error("cannot read '" + url + "'");
  std::vector<uint8_t> bytes;
  uint8_t block[64 * 1024];
  size_t n = 0;
  while ((n = std::fread(block, 1, sizeof block, file.get())) > 0) bytes.insert(bytes.end(), block, block + n);
  // fread gives 0 both at the end and on an error; this tells them apart, so a half-read file is
  // not returned as a whole one.
  if (std::ferror(file.get())) throw std::runtime_error("cannot read '" + url + "'");
  flatbuffers::DefaultAllocator allocator;
  // An empty file still gets a block of one byte, so the buffer has memory to own; its data size
  // is passed as 0.
  uint8_t* memory = allocator.allocate(bytes.size() == 0 ? 1 : bytes.size());
  std::copy(bytes.begin(), bytes.end(), memory);
  // Released by the buffer with the default allocator, which allocated it.
  return flatbuffers::DetachedBuffer(nullptr, false, memory, bytes.size() == 0 ? 1 : bytes.size(), memory,
                                     bytes.size());
}

std::string FileUtility::GetFileRelativePath(const std::string& root, const std::string& fileFullName, char separator) {
  std::string r = root, full = fileFullName;
  const std::string sep(1, separator);
  if (separator != '/') {
    replace_all(r, sep, "/");
    replace_all(full, sep, "/");
  }
  // With root "/data/app", "/data/app/res/a.bin" becomes "/res/a.bin" here and "res/a.bin" below.
  replace_all(full, r, "");
  if (!full.empty() && full.front() == '/') full.erase(0, 1);
  return full;
}

std::optional<std::string> FileUtility::GetFileMD5(const std::string& path) { return engine::md5_hex_of_file(path); }

std::string FileUtility::StringToMD5(const std::string& str) {
  try {
    return engine::md5_hex(str);
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("GetMD5HashFromFile() fail,error:") + e.what());
  }
}

void FileUtility::CreateDirectory(const std::string& path) {
  if (path.empty()) return;
  // For "a/b/c.txt" this is "a/b"; a bare "c.txt" has no parent, and nothing is made.
  const fs::path parent = fs::path(path).parent_path();
  if (parent.empty()) return;
  if (!fs::exists(parent)) fs::create_directories(parent);
}

void FileUtility::DeleteDirectory(const std::string& path) {
  std::vector<fs::path> subdirectories;
  for (const auto& entry : fs::directory_iterator(path)) {
    // A link to a directory is removed as a link; descending into it would delete the files it
    // points to.
    if (entry.is_directory() && !entry.is_symlink())
      subdirectories.push_back(entry.path());
    else
      fs::remove(entry.path());
  }
  for (const auto& dir : subdirectories) DeleteDirectory(dir.string());
  std::this_thread::sleep_for(std::chrono::milliseconds(1));
  fs::remove(path);
}

bool FileUtility::IsSkippedDirectory(const std::string& name) {
  // Matched anywhere in the name, so "old.git" and ".github" are skipped as well.
  return name.find(".git") != std::string::npos || name.find(".idea") != std::string::npos;
}

void FileUtility::CopyFolderTo(const std::string& src, const std::string& dest,
                               const std::function<bool(const std::string&)>& fliter) {
  if (!fs::exists(dest)) fs::create_directories(dest);
  std::vector<fs::path> subdirectories;
  for (const auto& entry : fs::directory_iterator(src)) {
    if (entry.is_directory()) {
      subdirectories.push_back(entry.path());
      continue;
    }
    const std::string file = entry.path().string();
    if (fliter && fliter(file)) continue;
    const fs::path target = fs::path(dest) / entry.path().filename();
    // copy_file without options fails when the target exists, so the old file has to go first.
    if (fs::exists(target)) fs::remove(target);
    fs::copy_file(entry.path(), target);
  }
  for (const auto& dir : subdirectories) {
    const std::string name = dir.filename().string();
    if (IsSkippedDirectory(name)) continue;
    CopyFolderTo(dir.string(), (fs::path(dest) / name).string(), fliter);
  }
}

void FileUtility::ChangeExtensions(const std::string& dir, const std::string& origExt, const std::string& destExt) {
  std::vector<fs::path> subdirectories, files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_directory())
      subdirectories.push_back(entry.path());
    else
      files.push_back(entry.path());
  }
  // Renaming waits until the listing is complete, so the iterator does not meet a renamed file
  // again.
  for (const auto& file : files) {
    const std::string extension = file.extension().string();
    if (extension.empty() || extension.find(origExt) == std::string::npos) continue;
    std::string name = file.filename().string();
    // The whole extension is replaced, not just the part that matched: with ".txt" and ".bytes",
    // "b.txt2" becomes "b.bytes" and "a.txt.txt" becomes "a.bytes.bytes".
    replace_all(name, extension, destExt);
    fs::rename(file, file.parent_path() / name);
  }
  for (const auto& sub : subdirectories) {
    if (IsSkippedDirectory(sub.filename().string())) continue;
    ChangeExtensions(sub.string(), origExt, destExt);
  }
}

}  // namespace K4Engine
