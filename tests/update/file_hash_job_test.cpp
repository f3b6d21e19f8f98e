#include "update/file_hash_job.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"
#include "update/file_utility.h"

namespace {

using kel::test::TempDir;
using kel::update::FileHashJob;

// A file written in blocks the way a download writes it: `on_disk` bytes there before the job
// starts (an earlier attempt), then blocks appended and either fed to the job or only announced.
struct HashCase {
  const char* what;
  size_t on_disk;
  std::vector<size_t> blocks;
  bool feed;  // false: the writer only says how long the file is (Advance)
};
const size_t kBig = FileHashJob::kMaxBuffered / 3 + 1;  // three of these pass the copy limit
const HashCase kCases[] = {
    {"every block fed", 0, {1, 4096, 65536, 7}, true},
    {"an earlier attempt's bytes read, the rest fed", 100000, {5000, 300000}, true},
    {"only announced, all read from the file", 10, {70000, 3}, false},
    {"fed past the copy limit: the rest read from the file", 0, {kBig, kBig, kBig, kBig, 9}, true},
    {"nothing at all", 0, {}, true},
};

std::string bytes_of(size_t n, unsigned seed) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 9)) & 0xFF);
  return s;
}

TEST(FileHashJob, TheDigestIsTheFilesWhetherItsBytesAreFedOrReadBack) {
  TempDir dir("hash");
  for (const auto& c : kCases) {
    const std::string path = dir / "f.temp";
    std::string content = bytes_of(c.on_disk, 1);
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << content; }
    auto job = FileHashJob::Start(path, static_cast<int64_t>(content.size()));
    unsigned seed = 2;
    for (size_t n : c.blocks) {
      const std::string block = bytes_of(n, seed++);
      { std::ofstream(path, std::ios::binary | std::ios::app) << block; }
      const auto offset = static_cast<int64_t>(content.size());
      content += block;
      if (c.feed) {
        job->Feed(offset, {reinterpret_cast<const uint8_t*>(block.data()), block.size()});
      } else {
        job->Advance(static_cast<int64_t>(content.size()));
      }
    }
    job->Finish(static_cast<int64_t>(content.size()));
    while (!job->Done()) std::this_thread::yield();
    EXPECT_EQ(job->Digest(), K4Engine::FileUtility::StringToMD5(content)) << c.what;
    EXPECT_EQ(job->Digest(), K4Engine::FileUtility::GetFileMD5(path)) << c.what;
  }
}

TEST(FileHashJob, FedBytesAreHashedEvenWhenTheFileNoLongerHoldsThem) {
  // The fed copy is what counts: the worker does not read the file for bytes it was given.
  TempDir dir("hash");
  const std::string path = dir / "g.temp";
  { std::ofstream(path, std::ios::binary) << ""; }
  auto job = FileHashJob::Start(path, 0);
  const std::string block = bytes_of(5000, 3);
  job->Feed(0, {reinterpret_cast<const uint8_t*>(block.data()), block.size()});
  job->Finish(static_cast<int64_t>(block.size()));
  while (!job->Done()) std::this_thread::yield();
  EXPECT_EQ(job->Digest(), K4Engine::FileUtility::StringToMD5(block));
}

}  // namespace
