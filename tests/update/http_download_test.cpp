/*
 * Downloads files from a local content server with HttpDownload and checks the target file, the
 * completion callback and the requests the server saw. Each test sets up a served file, and often
 * a temporary file left from an earlier attempt, then lets the shared run helper start the
 * download and step frames until it completes. The cases cover resuming, a server that ignores the
 * range, error statuses, early ends and a Content-Range that does not fit.
 */
#include "update/http_download.h"

#include <gtest/gtest.h>

#include "engine/base/logger.h"
#include "engine/object/clock.h"
#include "engine/object/runtime.h"
#include "support/content_server.h"
#include "support/frame_wait.h"
#include "support/temp_dir.h"
#include "util/coroutine_task_manager.h"

namespace {

using kel::test::ContentServer;
using kel::test::read_file;
using kel::test::ServedFile;
using kel::test::step_until;
using kel::test::TempDir;

struct HttpDownloadTest : ::testing::Test {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  ContentServer server;
  TempDir dir{"hd"};
  engine::LogCapture log;
  // The table is static and finished downloads stay in it, so without this they would be carried
  // over into the next test.
  void TearDown() override { AbstractDownload::m_DownloadDict.clear(); }

  // (completions, last ok, frames it took)
  std::tuple<int, bool, int> run(const std::string& path, const std::string& target) {
    auto d = HttpDownload::Load(server.url(path), target);
    int completions = 0, frames = 0;
    bool ok = false;
    // The callback writes to locals of this function, so the transfer has to complete before run
    // returns.
    d->RequestCompleteCallback([&](bool o, const std::string&) {
      ++completions;
      ok = o;
    });
    d->Start();
    // The transfer runs as a named task of the task manager while it lasts.
    bool named = false;
    // The table is searched straight after Start, before this helper steps any frame. A transfer
    // that has already completed may have left it, which the check below allows for.
    for (const auto& [key, task] : K4Engine::CoroutineTaskManager::taskDict) named |= key.ends_with(".Progress()");
    EXPECT_TRUE(named || completions > 0);
    // The comma expression counts one frame for each check of the condition and then gives the
    // condition itself.
    EXPECT_TRUE(step_until(rt, [&] { return ++frames, completions > 0; }));
    return {completions, ok, frames};
  }
};

TEST_F(HttpDownloadTest, ReadsOneBlockPerFrameAndStaysInTheTable) {
  // 20480 * 5 + 7 is 102407 bytes: five full blocks and a sixth of 7 bytes, so a short last block
  // is covered too.
  const std::string body(20480 * 5 + 7, 'h');
  server.put("/h", body);
  auto [completions, ok, frames] = run("/h", dir / "h.bin");
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(ok);
  EXPECT_GE(frames, 6);  // six blocks, one a frame
  EXPECT_EQ(read_file(dir / "h.bin"), body);
  EXPECT_EQ(AbstractDownload::m_DownloadDict.count(server.url("/h")), 1u);
  EXPECT_TRUE(log.contains("m_RemoteUrl: " + server.url("/h")));
}

TEST_F(HttpDownloadTest, ResumesWithARangeAndNeverDoublesTheBeginning) {
  const std::string body(50000, 'r');
  server.put("/r", body);
  dir.write("r.bin.temp", body.substr(0, 1000));  // the extension is kept in the temporary name
  auto [c1, ok1, f1] = run("/r", dir / "r.bin");
  EXPECT_TRUE(ok1);
  EXPECT_EQ(server.requests("/r").at(0).range, "bytes=1000-");
  EXPECT_EQ(read_file(dir / "r.bin"), body);

  ServedFile whole;
  whole.body = body;
  // The server answers the range request with the whole body. Appending that to the 1000 bytes
  // held would give 51000 bytes instead of 50000.
  whole.ignoreRange = true;
  server.put("/w", whole);
  dir.write("w.bin.temp", body.substr(0, 1000));
  auto [c2, ok2, f2] = run("/w", dir / "w.bin");
  EXPECT_TRUE(ok2);
  EXPECT_EQ(read_file(dir / "w.bin"), body);
}

TEST_F(HttpDownloadTest, ErrorsAreNotRetried) {
  ServedFile f;
  f.failStatus = 500;
  server.put("/e", f);
  const std::string target = dir.write("e.bin", "old");
  auto [completions, ok, frames] = run("/e", target);
  EXPECT_FALSE(ok);
  EXPECT_EQ(read_file(target), "old");
  EXPECT_EQ(server.requests("/e").size(), 1u);
  EXPECT_TRUE(log.contains(": HTTP 500"));

  ServedFile drop;
  drop.body = std::string(80000, 'd');
  // The connection ends after 30000 of 80000 bytes, and the target must not appear from such a
  // part.
  drop.dropAfter = 30000;
  server.put("/d", drop);
  auto [c2, ok2, f2] = run("/d", dir / "d.bin");
  EXPECT_FALSE(ok2);  // an early end is no complete file
  EXPECT_FALSE(std::filesystem::exists(dir / "d.bin"));
}

TEST_F(HttpDownloadTest, ContentRangeNotAtTheTemporaryLengthIsNotAppended) {
  const std::string body(30000, 'z');
  // A 206 from 0 while 1000 bytes are held: the body replaces the temporary file.
  ServedFile from_zero;
  from_zero.body = body;
  from_zero.contentRangeStart = 0;
  server.put("/zero", from_zero);
  // The held bytes differ from the served ones, so any that survive would show in the comparison.
  dir.write("zero.bin.temp", std::string(1000, 'x'));
  auto [c1, ok1, f1] = run("/zero", dir / "zero.bin");
  EXPECT_TRUE(ok1);
  EXPECT_EQ(read_file(dir / "zero.bin"), body);

  // A 206 from anywhere else cannot continue the temporary file: the download fails.
  ServedFile elsewhere;
  elsewhere.body = body;
  // 500 is neither 0, where the body could start afresh, nor 1000, where it could be appended.
  elsewhere.contentRangeStart = 500;
  server.put("/else", elsewhere);
  const std::string target = dir.write("else.bin", "old");
  dir.write("else.bin.temp", std::string(1000, 'x'));
  auto [c2, ok2, f2] = run("/else", target);
  EXPECT_FALSE(ok2);
  EXPECT_EQ(read_file(target), "old");
  EXPECT_TRUE(log.contains("does not continue the temporary file"));
}

}  // namespace
