// Reading zip archives that may be damaged: the errors, never a crash.
#include "engine/content/zip_archive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "pack/zip_writer.h"

namespace fs = std::filesystem;

namespace {

// Writes a small archive and checks what ZipArchive answers for it, from disk and from memory, and
// then for the same bytes cut short or altered. file_bytes supplies the raw content that the tests
// damage. Failures come back as an empty result, with the reason in an optional error string.
std::vector<uint8_t> file_bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct ZipFixture : ::testing::Test {
  // The process id keeps test processes running side by side out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("kel-zip-" + std::to_string(::getpid()));
  fs::path path = dir / "bundle";
  void SetUp() override {
    fs::create_directories(dir);
    kel::pack::Entries e;
    e["a.txt"] = {'h', 'i'};
    e["empty.bytes"] = {};
    e["big.txt"] = std::vector<uint8_t>(100000, 'x');
    kel::pack::write_zip(path.string(), e);
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(ZipFixture, ReadsEntriesFromAFileAndFromMemory) {
  std::string error;
  auto z = engine::ZipArchive::Open(path.string(), &error);
  ASSERT_TRUE(z) << error;
  // The names come back sorted: big.txt precedes empty.bytes although it was added after it.
  EXPECT_EQ(z->names(), (std::vector<std::string>{"a.txt", "big.txt", "empty.bytes"}));
  EXPECT_EQ(*z->read("a.txt"), (std::vector<uint8_t>{'h', 'i'}));
  // An empty entry is a present but empty vector, while a missing entry is no value at all, so the
  // result must be tested before its size.
  EXPECT_TRUE(z->read("empty.bytes")->empty());
  EXPECT_FALSE(z->read("nope.txt", &error));
  EXPECT_NE(error.find("no entry 'nope.txt'"), std::string::npos);
  auto m = engine::ZipArchive::OpenBytes(file_bytes(path));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->read("big.txt")->size(), 100000u);
}

TEST_F(ZipFixture, MissingTruncatedAndForeignFilesAreErrors) {
  std::string error;
  EXPECT_FALSE(engine::ZipArchive::Open((dir / "missing").string(), &error));
  EXPECT_NE(error.find("cannot open"), std::string::npos);
  auto bytes = file_bytes(path);
  for (size_t cut : {size_t{0}, size_t{10}, bytes.size() / 2, bytes.size() - 1}) {
    std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    // The directory sits at the end: every cut loses it, so none opens.
    EXPECT_FALSE(engine::ZipArchive::OpenBytes(part, &error)) << cut;
  }
  EXPECT_FALSE(engine::ZipArchive::OpenBytes({'n', 'o', 't', ' ', 'z', 'i', 'p'}, &error));
  // A flipped byte inside the compressed data is caught by the CRC check.
  auto damaged = bytes;
  damaged[bytes.size() / 4] ^= 0xff;
  auto z = engine::ZipArchive::OpenBytes(damaged);
  // The directory at the end is untouched, so the archive still opens; the damage shows only when
  // the entry it hit is read, 1 failure among 3 names.
  ASSERT_TRUE(z);
  int failures = 0;
  for (const auto& n : z->names()) failures += z->read(n) ? 0 : 1;
  EXPECT_EQ(failures, 1);
}

}  // namespace
