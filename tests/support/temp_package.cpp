/*
 * Keeps a package folder on disk for the life of one object: the constructor makes it under the
 * system's temporary directory, the file methods resolve relative names against it, and the
 * destructor deletes the tree.
 */
#include "support/temp_package.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kel::test {

TempPackage::TempPackage() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kel-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place with a unique suffix, so pattern holds the real
  // path afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TempPackage::~TempPackage() {
  // Taking an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string TempPackage::file(std::string_view relative) const { return path_ + "/" + std::string(relative); }

void TempPackage::write(std::string_view relative, std::string_view bytes) const {
  const std::filesystem::path p = file(relative);
  std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

std::string TempPackage::read(std::string_view relative) const {
  std::ifstream in(file(relative), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TempPackage::exists(std::string_view relative) const { return std::filesystem::exists(file(relative)); }

void TempPackage::remove(std::string_view relative) const { std::filesystem::remove(file(relative)); }

}  // namespace kel::test
