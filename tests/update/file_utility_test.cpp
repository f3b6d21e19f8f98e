/*
 * Runs the static file helpers on small inputs and checks what they return or leave on disk. The
 * digest tests compare text, file and incremental hashing with published values and with each
 * other. The directory tests build a tree in a temporary directory of their own, call one helper
 * and then look at which paths exist and what they hold. Missing input is covered as well: it
 * gives an empty result from the file digest and an exception from loading, copying and deleting.
 */
#include "update/file_utility.h"

#include <gtest/gtest.h>

#include "engine/base/md5.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using K4Engine::FileUtility;
using kel::test::read_file;
using kel::test::TempDir;

struct Md5Case {
  std::string text;
  std::string digest;
};
// RFC 1321, appendix A.5.
const Md5Case kRfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

// Each text goes through both entry points, once from memory and once from a file, so the two
// cannot drift apart. The same file name is rewritten for each case, which also means an earlier,
// longer content must not survive the next write.
TEST(FileUtility, Md5OfTextsAndFilesFollowsRfc1321) {
  TempDir dir("fu");
  for (const auto& c : kRfc1321) {
    EXPECT_EQ(FileUtility::StringToMD5(c.text), c.digest) << c.text;
    const std::string file = dir.write("m.bin", c.text);
    EXPECT_EQ(FileUtility::GetFileMD5(file), c.digest) << c.text;
  }
  EXPECT_EQ(FileUtility::StringToMD5("中文"), "a7bac2239fcdcb3a067903d8077c4a07");  // UTF-8 bytes
  // An absent file gives an empty optional, not the digest of empty input, so callers can tell the
  // two apart.
  EXPECT_FALSE(FileUtility::GetFileMD5(dir / "absent.bin").has_value());
}

TEST(FileUtility, IncrementalHashEqualsOneShot) {
  std::string big(1 << 20, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + 3);
  engine::Md5Hasher md5;
  // 1048576 bytes in steps of 20480 make 51 full blocks and a last one of 4096, which substr
  // shortens by itself. The hasher therefore has to carry its state over block borders and accept
  // a short end.
  for (size_t at = 0; at < big.size(); at += 20480) md5.Update(std::string_view(big).substr(at, 20480));
  EXPECT_EQ(md5.length(), big.size());
  EXPECT_EQ(md5.HexDigest(), FileUtility::StringToMD5(big));
}

TEST(FileUtility, LoadBytesGivesTheWholeFileFromPositionZero) {
  TempDir dir("fu");
  // The explicit length 3 is needed because the first byte is zero, and without it the string
  // would end there. The file is 70003 bytes long and holds zero and non-ASCII bytes that a
  // text-mode read could alter.
  std::string bytes = std::string("\x00\x01\xff", 3) + std::string(70000, 'z');
  const auto file = dir.write("motion.bytes", bytes);
  auto buffer = FileUtility::LoadBytes(file);
  ASSERT_EQ(buffer.size(), bytes.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.data()), buffer.size()), bytes);
  EXPECT_EQ(FileUtility::LoadBytes(dir.write("empty.bytes", "")).size(), 0u);
  EXPECT_THROW(FileUtility::LoadBytes(dir / "none.bytes"), std::runtime_error);
}

struct RelCase {
  std::string root, full;
  char separator;
  std::string expected;
};
// The second root has no trailing slash and the third has one, yet neither result starts with a
// slash. The first case also turns the given separator into '/'. In the last one the root does not
// occur in the path, so just the leading slash goes.
const RelCase kRelativePaths[] = {
    {"C:\\game\\data", "C:\\game\\data\\ui\\a.png", '\\', "ui/a.png"},
    {"/pkg/StreamingAssets", "/pkg/StreamingAssets/entrance/assets", '/', "entrance/assets"},
    {"/pkg/", "/pkg/x", '/', "x"},
    {"/other", "/pkg/x", '/', "pkg/x"},
};

TEST(FileUtility, RelativePathRemovesTheRootAndOneLeadingSlash) {
  for (const auto& c : kRelativePaths)
    EXPECT_EQ(FileUtility::GetFileRelativePath(c.root, c.full, c.separator), c.expected);
}

TEST(FileUtility, CreateDirectoryMakesTheParentOnly) {
  TempDir dir("fu");
  // The last component is taken as a file name, so a/b is made and c.bin is not.
  FileUtility::CreateDirectory(dir / "a/b/c.bin");
  EXPECT_TRUE(fs::is_directory(dir / "a/b"));
  EXPECT_FALSE(fs::exists(dir / "a/b/c.bin"));
  FileUtility::CreateDirectory("");  // nothing
}

TEST(FileUtility, CopyFolderSkipsGitAndIdeaDirectoriesAndFilteredFiles) {
  TempDir dir("fu");
  dir.write("src/a.txt", "a");
  dir.write("src/skip.meta", "m");
  dir.write("src/sub/b.txt", "b");
  dir.write("src/.git/config", "g");
  // A directory that merely contains ".git" in its name is skipped too, not just one with exactly
  // that name.
  dir.write("src/x.github/y", "g");
  dir.write("src/.idea/z", "i");
  dir.write("dest/a.txt", "old");
  // The filter returns true for files to leave out. The older dest/a.txt is there to show that an
  // existing file is overwritten.
  FileUtility::CopyFolderTo(dir / "src", dir / "dest", [](const std::string& f) { return f.ends_with(".meta"); });
  EXPECT_EQ(read_file(dir / "dest/a.txt"), "a");
  EXPECT_EQ(read_file(dir / "dest/sub/b.txt"), "b");
  EXPECT_FALSE(fs::exists(dir / "dest/skip.meta"));
  EXPECT_FALSE(fs::exists(dir / "dest/.git"));
  EXPECT_FALSE(fs::exists(dir / "dest/x.github"));
  EXPECT_FALSE(fs::exists(dir / "dest/.idea"));
  EXPECT_THROW(FileUtility::CopyFolderTo(dir / "none", dir / "d2"), fs::filesystem_error);
}

TEST(FileUtility, ChangeExtensionsReplacesTheWholeMatchingExtension) {
  TempDir dir("fu");
  dir.write("a.txt", "1");
  // The extension .txt2 counts as a match for .txt and is replaced whole, giving b.bytes and not
  // b.bytes2.
  dir.write("b.txt2", "2");
  dir.write("c.png", "3");
  dir.write("sub/d.txt", "4");
  dir.write(".git/e.txt", "5");
  FileUtility::ChangeExtensions(dir.str(), ".txt", ".bytes");
  EXPECT_EQ(read_file(dir / "a.bytes"), "1");
  EXPECT_EQ(read_file(dir / "b.bytes"), "2");
  EXPECT_TRUE(fs::exists(dir / "c.png"));
  EXPECT_TRUE(fs::exists(dir / "sub/d.bytes"));
  EXPECT_TRUE(fs::exists(dir / ".git/e.txt"));
}

TEST(FileUtility, DeleteDirectoryRemovesTheTree) {
  TempDir dir("fu");
  dir.write("t/a", "1");
  dir.write("t/s/b", "2");
  FileUtility::DeleteDirectory(dir / "t");
  EXPECT_FALSE(fs::exists(dir / "t"));
  // The tree is already gone here, so a second delete reports an error instead of passing quietly.
  EXPECT_THROW(FileUtility::DeleteDirectory(dir / "t"), fs::filesystem_error);
}

}  // namespace
