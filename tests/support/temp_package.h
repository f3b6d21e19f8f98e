// A package folder in a fresh temporary directory, removed with everything in it at the end of
// the test: tests write the files they need (Resources/..., Scenes/...) and point a Runtime at it.
#pragma once

#include <string>
#include <string_view>

namespace kel::test {

class TempPackage {
 public:
  TempPackage();
  ~TempPackage();
  TempPackage(const TempPackage&) = delete;
  TempPackage& operator=(const TempPackage&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + relative
  std::string file(std::string_view relative) const;
  // Writes a file below the package, making its folders.
  void write(std::string_view relative, std::string_view bytes) const;
  // The file's bytes; empty when it cannot be read.
  std::string read(std::string_view relative) const;
  bool exists(std::string_view relative) const;
  void remove(std::string_view relative) const;

 private:
  std::string path_;
};

}  // namespace kel::test
