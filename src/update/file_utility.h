// File-system helpers for the downloads and the scripts: whole files into a FlatBuffers buffer,
// relative paths, MD5 digests of files and texts, and operations on whole directory trees. All
// synchronous, on the calling thread.
#pragma once

#include <flatbuffers/flatbuffers.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace K4Engine {

class FileUtility {
 public:
  // The whole file as a FlatBuffers buffer over its bytes, read from position 0. Throws
  // std::runtime_error naming the file when it cannot be read.
  static flatbuffers::DetachedBuffer LoadBytes(const std::string& url);

  // `fileFullName` below `root`, with "/" as separator: both have `separator` replaced by "/",
  // every occurrence of `root` is removed from `fileFullName`, then one leading "/".
  static std::string GetFileRelativePath(const std::string& root, const std::string& fileFullName,
                                         char separator = std::filesystem::path::preferred_separator);

  // MD5 of the file's bytes as 32 lower-case hex digits; nullopt when the file does not exist.
  // A read failure is thrown (the file is closed first).
  static std::optional<std::string> GetFileMD5(const std::string& path);

  // MD5 of the text's UTF-8 bytes as 32 lower-case hex digits. Failures are thrown as
  // std::runtime_error("GetMD5HashFromFile() fail,error:" + cause).
  static std::string StringToMD5(const std::string& str);

  // Creates the directory that holds the file `path` (its parent) when it does not exist;
  // nothing for an empty path.
  static void CreateDirectory(const std::string& path);

  // Deletes the directory with everything in it. File-system errors are thrown.
  static void DeleteDirectory(const std::string& path);

  // Copies the files of `src` into `dest` (made when missing), replacing files of the same name,
  // except those whose path `fliter` answers true for; recurses into subdirectories whose name
  // contains neither ".git" nor ".idea". File-system errors are thrown.
  static void CopyFolderTo(const std::string& src, const std::string& dest,
                           const std::function<bool(const std::string&)>& fliter = {});

  // Renames every file of `dir` whose extension (with its dot) contains `origExt`, replacing each
  // occurrence of that whole extension in its name with `destExt`; recurses like CopyFolderTo.
  static void ChangeExtensions(const std::string& dir, const std::string& origExt, const std::string& destExt);

  // True for directory names the tree operations do not descend into.
  static bool IsSkippedDirectory(const std::string& name);
};

}  // namespace K4Engine
