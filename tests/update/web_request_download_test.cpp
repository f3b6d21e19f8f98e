/*
 * Drives WebRequestDownload against a local server that can drop, stall, slow down or misreport
 * its answers. A test describes the served file, creates a download with make, and hands it to
 * run, which registers the callbacks, starts it and steps frames until completion. The outcome is
 * then compared with the target file, the temporary file beside it, the Range headers the server
 * received and the log. Together the cases fix which failures are retried, where a retry resumes,
 * and when the bytes held so far are thrown away.
 */
#include "update/web_request_download.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/logger.h"
#include "engine/object/clock.h"
#include "engine/object/runtime.h"
#include "support/content_server.h"
#include "support/frame_wait.h"
#include "support/temp_dir.h"
#include "update/file_utility.h"

namespace {

namespace fs = std::filesystem;
using kel::test::ContentServer;
using kel::test::read_file;
using kel::test::ServedFile;
using kel::test::step_until;
using kel::test::TempDir;

// The byte depends on the position, on the seed and on the 256-byte block it lies in. With seed 1,
// byte 0 is 17 and byte 256 is 18, so a shifted, doubled or missing part shows up in a comparison,
// which a constant fill would hide.
std::string pattern(size_t n, int seed = 1) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + seed * 17 + (i >> 8)) & 0xff);
  return s;
}

// What the callbacks reported during one run. Completions are counted so that a test can demand
// exactly one, each announced length is kept in order, and the received sizes are summed over all
// attempts.
struct Outcome {
  int completions = 0;
  bool ok = false;
  std::string url;
  std::vector<int64_t> lengths;
  int64_t received = 0;
};

struct DownloadTest : ::testing::Test {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  ContentServer server;
  TempDir dir{"dl"};
  engine::LogCapture log;

  // The table is static, so a download a test leaves unfinished or never starts would otherwise
  // remain for the next one.
  void TearDown() override { AbstractDownload::m_DownloadDict.clear(); }

  // The optional setup runs before the download is started, so limits and the expected size and
  // digest are in place for the first attempt.
  std::shared_ptr<WebRequestDownload> make(const std::string& path, const std::string& target,
                                           const std::function<void(WebRequestDownload&)>& setup = {}) {
    auto d = std::dynamic_pointer_cast<WebRequestDownload>(WebRequestDownload::Load(server.url(path), target));
    if (setup) setup(*d);
    return d;
  }

  Outcome run(const std::shared_ptr<WebRequestDownload>& d) {
    Outcome out;
    // These callbacks refer to the local outcome, so the download must be over before this
    // function returns.
    d->ReqestContentLengthCallback([&](int64_t n) { out.lengths.push_back(n); });
    d->RequestReceiveData([&](int64_t n) { out.received += n; });
    d->RequestCompleteCallback([&](bool ok, const std::string& url) {
      ++out.completions;
      out.ok = ok;
      out.url = url;
    });
    d->Start();
    // A timeout is recorded without leaving the function, so the caller then gets an outcome with
    // no completion.
    EXPECT_TRUE(step_until(
        rt, [&] { return out.completions > 0; }, 30));
    kel::test::step_frames(rt, 3);  // nothing more arrives afterwards
    return out;
  }
};

TEST_F(DownloadTest, FreshDownloadAsksFromZeroAndReplacesTheTarget) {
  const std::string body = pattern(100000);
  server.put("/ui/b_panels", body);
  // The ui directory is not made here; the download has to create the parent of its target.
  const std::string target = dir / "ui/b_panels";
  auto d = make("/ui/b_panels", target);
  auto out = run(d);
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(out.url, server.url("/ui/b_panels"));
  EXPECT_EQ(out.completions, 1);
  EXPECT_EQ(read_file(target), body);
  EXPECT_FALSE(fs::exists(target + ".temp"));
  // The first request carries a range even though nothing is held yet.
  EXPECT_EQ(server.requests("/ui/b_panels").at(0).range, "bytes=0-");
  EXPECT_EQ(out.lengths, std::vector<int64_t>{100000});
  EXPECT_EQ(out.received, 100000);
  // A finished download removes itself from the table, so the same address can be loaded afresh.
  EXPECT_TRUE(AbstractDownload::m_DownloadDict.empty());
}

TEST_F(DownloadTest, ResumesFromTheTemporaryFilesLength) {
  const std::string body = pattern(5000);
  server.put("/a.bin", body);
  const std::string target = dir / "a.bin";
  dir.write("a.bin.temp", body.substr(0, 1000));
  auto d = make("/a.bin", target, [&](WebRequestDownload& w) {
    w.ExpectContent(5000, *K4Engine::FileUtility::GetFileMD5(dir.write("ref", body)));
  });
  auto out = run(d);
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(server.requests("/a.bin").at(0).range, "bytes=1000-");
  EXPECT_EQ(out.lengths, std::vector<int64_t>{4000});  // the remaining part
  EXPECT_EQ(read_file(target), body);
}

TEST_F(DownloadTest, DroppedConnectionIsRetriedFromWhereItBroke) {
  const std::string body = pattern(200000);
  ServedFile f;
  f.body = body;
  f.dropAfter = 70000;
  // Just one connection is dropped, after 70000 bytes. The second request must ask for byte 70000
  // onwards and receive the other 130000.
  f.dropCount = 1;
  server.put("/big", f);
  const std::string target = dir / "big";
  auto d = make("/big", target,
                [&](WebRequestDownload& w) { w.ExpectContent(200000, K4Engine::FileUtility::StringToMD5(body)); });
  auto out = run(d);
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(read_file(target), body);
  auto requests = server.requests("/big");
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].range, "bytes=70000-");
  EXPECT_EQ(log.count("开始重试, 当前重试次数: 1", 2), 1);
  EXPECT_EQ(d->m_RetryTime, 1);
}

TEST_F(DownloadTest, FiveRetriesThenGivesUpOnce) {
  const std::string url = server.url("/gone");
  server.stop();  // every attempt is refused
  const std::string target = dir / "gone";
  auto d = std::dynamic_pointer_cast<WebRequestDownload>(WebRequestDownload::Load(url, target));
  auto out = run(d);
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(out.url, url);
  EXPECT_EQ(out.completions, 1);
  // Five retries follow the first attempt, which makes six attempts. Retry i comes after the
  // failure of attempt i, so the two kinds of log line share their numbers up to 5.
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(log.count("开始重试, 当前重试次数: " + std::to_string(i), 2), 1) << i;
  EXPECT_EQ(log.count(url + " 下载彻底失败了", 2), 1);
  EXPECT_EQ(d->m_RetryTime, 5);
  EXPECT_TRUE(AbstractDownload::m_DownloadDict.empty());
  EXPECT_FALSE(fs::exists(target));
  // Beside each of those, a stamped line with the attempt and the transfer error; the last one
  // says no attempt is left.
  for (int i = 1; i <= 5; ++i)
    EXPECT_EQ(log.count("download " + url + ": attempt " + std::to_string(i) + " of 6 failed: ", 2), 1) << i;
  EXPECT_EQ(log.count("download " + url + ": attempt 6 of 6 failed: ", 2), 1);
  EXPECT_EQ(log.count("; no attempt left", 2), 1);
  // No byte ever arrived, so all five retries start at 0; the sixth failure has no retry to
  // announce.
  EXPECT_EQ(log.count("; resuming from byte 0", 2), 5);
  // The first letter is left out so that both "Connect" and "connect" match.
  EXPECT_NE(d->FailureCause().find("onnect"), std::string::npos) << d->FailureCause();
}

TEST_F(DownloadTest, ErrorStatusFailsAtOnceAndLeavesTheTarget) {
  ServedFile f;
  f.body = "new";
  f.failStatus = 500;
  server.put("/x", f);
  const std::string target = dir.write("x", "old content");
  auto d = make("/x", target);
  auto out = run(d);
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(read_file(target), "old content");
  EXPECT_FALSE(fs::exists(target + ".temp"));  // the error page is not kept, nor an empty file
  // An error status is an answer from the server, unlike a broken connection, and ends the
  // download after one request.
  EXPECT_EQ(server.requests("/x").size(), 1u);
  EXPECT_EQ(log.count("开始重试"), 0);
  EXPECT_TRUE(out.lengths.empty());
  EXPECT_EQ(log.count("download " + server.url("/x") +
                          ": attempt 1 of 6 failed: HTTP 500 (HTTP/1.1 500 Internal Server Error); an error status is "
                          "not retried",
                      2),
            1);
  EXPECT_EQ(d->FailureCause(), "HTTP 500 (HTTP/1.1 500 Internal Server Error)");
}

// A trickle below 1 KiB/s over the low-speed window ends the attempt, which resumes where it
// stopped; the bundle is not left at a standstill for minutes.
TEST_F(DownloadTest, ATrickleBelowTheLowSpeedLimitEndsTheAttemptAndResumes) {
  EXPECT_EQ(WebRequestDownload::Limits{}.lowSpeedTime, 10);
  EXPECT_EQ(WebRequestDownload::Limits{}.lowSpeedLimit, 1024);
  // At 100 bytes every 300 ms, 900 bytes need about 2.4 seconds. That is longer than the window of
  // one second set below, so a single attempt cannot finish.
  const std::string body = pattern(900);
  ServedFile f;
  f.body = body;
  f.dripBytes = 100;
  f.dripIntervalMs = 300;  // about 330 bytes a second
  server.put("/trickle", f);
  auto d = make("/trickle", dir / "trickle", [](WebRequestDownload& w) { w.limits.lowSpeedTime = 1; });
  auto out = run(d);
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(read_file(dir / "trickle"), body);
  auto requests = server.requests("/trickle");
  // The exact number of attempts depends on timing, so only a lower bound is checked.
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests[0].range, "bytes=0-");
  EXPECT_NE(requests[1].range, "bytes=0-");  // the second attempt continues the first
  EXPECT_GE(log.count("too slow", 2), 1);
}

TEST_F(DownloadTest, RangeAnsweredWithTheWholeFileStartsAgainFromEmpty) {
  const std::string body = pattern(30000, 2);
  ServedFile f;
  f.body = body;
  f.ignoreRange = true;
  server.put("/whole", f);
  const std::string target = dir / "whole";
  // The held bytes are a correct beginning, so appending the full answer would give 31000 bytes
  // with the first 1000 doubled.
  dir.write("whole.temp", body.substr(0, 1000));
  auto out = run(make("/whole", target));
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(server.requests("/whole").at(0).range, "bytes=1000-");
  EXPECT_EQ(read_file(target), body);  // never a doubled beginning
}

TEST_F(DownloadTest, ContentRangeNotAtTheTemporaryLengthIsNotAppended) {
  const std::string body = pattern(30000, 3);
  // A 206 from 0 while 1000 bytes are held: the body replaces the temporary file.
  ServedFile from_zero;
  from_zero.body = body;
  from_zero.contentRangeStart = 0;
  server.put("/zero", from_zero);
  dir.write("zero.temp", std::string(1000, 'x'));
  auto out = run(make("/zero", dir / "zero"));
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(read_file(dir / "zero"), body);

  // A 206 from anywhere else is refused every time: the download fails, the target stays.
  ServedFile elsewhere;
  elsewhere.body = body;
  // 500 matches neither the 1000 bytes held nor an empty file, so this answer cannot be used on
  // any attempt.
  elsewhere.contentRangeStart = 500;
  server.put("/else", elsewhere);
  const std::string target = dir.write("else", "old");
  dir.write("else.temp", std::string(1000, 'x'));
  auto bad = run(make("/else", target));
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(read_file(target), "old");
  // An unusable range counts as a failure worth retrying: one attempt and five retries. The second
  // request starts at 0, which shows that the held bytes were given up after the first refusal.
  EXPECT_EQ(server.requests("/else").size(), 6u);
  EXPECT_EQ(server.requests("/else").at(1).range, "bytes=0-");
}

TEST_F(DownloadTest, BodyGrowingPastTheAnnouncedSizeFails) {
  server.put("/over", pattern(50000));
  const std::string target = dir.write("over", "old");
  // The server sends 50000 bytes where 20000 are expected. The download must stop at the excess
  // and report no more than the expected size as received.
  auto d = make("/over", target, [](WebRequestDownload& w) { w.ExpectContent(20000, ""); });
  auto out = run(d);
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(read_file(target), "old");
  EXPECT_FALSE(fs::exists(target + ".temp"));
  EXPECT_EQ(server.requests("/over").size(), 1u);  // not retried
  EXPECT_LE(out.received, 20000);
}

TEST_F(DownloadTest, Md5MismatchDiscardsTheFile) {
  const std::string body = pattern(10000);
  server.put("/m", body);
  const std::string target = dir.write("m", "old");
  // The size given is the right one, so it is the digest that makes the check fail.
  auto out = run(make("/m", target, [](WebRequestDownload& w) { w.ExpectContent(10000, std::string(32, '0')); }));
  EXPECT_FALSE(out.ok);
  EXPECT_EQ(read_file(target), "old");
  EXPECT_FALSE(fs::exists(target + ".temp"));
  EXPECT_TRUE(log.contains("does not match its version entry"));
}

TEST_F(DownloadTest, CompleteTemporaryFileAnsweredWith416IsFinished) {
  const std::string body = pattern(8000);
  server.put("/done", body);
  // The request then starts at byte 8000 while the last byte is 7999, so there is nothing left to
  // send. The held file must be checked and renamed without another request.
  dir.write("done.temp", body);  // the last run ended between the last byte and the rename
  auto out = run(make("/done", dir / "done",
                      [&](WebRequestDownload& w) { w.ExpectContent(8000, K4Engine::FileUtility::StringToMD5(body)); }));
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(read_file(dir / "done"), body);
  EXPECT_EQ(server.requests("/done").size(), 1u);
}

TEST_F(DownloadTest, IdleTimeoutRetriesAndResumes) {
  const std::string body = pattern(4000);
  ServedFile f;
  f.body = body;
  f.dripBytes = 500;
  f.stallAfter = 1000;
  f.stallMs = 3000;
  server.put("/stall", f);
  // The server pauses for 3 seconds after each 1000 bytes, far beyond this timeout of 0.4. Each
  // attempt thus gains 1000 bytes, and the four requests start at 0, 1000, 2000 and 3000.
  auto d = make("/stall", dir / "stall", [](WebRequestDownload& w) { w.limits.idleTimeout = 0.4; });
  auto out = run(d);
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(read_file(dir / "stall"), body);
  auto requests = server.requests("/stall");
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[1].range, "bytes=1000-");
  EXPECT_EQ(requests[3].range, "bytes=3000-");
}

TEST_F(DownloadTest, SecondLoadOfARunningAddressReturnsTheSameDownload) {
  server.put("/s", "s");
  auto first = WebRequestDownload::Load(server.url("/s"), dir / "s");
  // The address alone decides: the second call names another target but still gets the existing
  // download. Neither is started, so the entry is made by Load itself.
  auto second = WebRequestDownload::Load(server.url("/s"), dir / "other");
  EXPECT_EQ(first, second);
  EXPECT_EQ(log.count("请求下载的地址已存在: " + server.url("/s"), 1), 1);
}

TEST_F(DownloadTest, TemporaryFileKeepsTheWholeTargetName) {
  EXPECT_EQ(WebRequestDownload::TempPathFor("/d/entrance/assets"), "/d/entrance/assets.temp");
  // If the extension were replaced instead of kept, both targets would share one temporary file.
  // The two downloads below run at the same time, with different bodies, to show that they do not
  // mix.
  EXPECT_NE(WebRequestDownload::TempPathFor("/d/a.bytes"), WebRequestDownload::TempPathFor("/d/a.txt"));

  const std::string one = pattern(60000, 5), two = pattern(60000, 6);
  server.put("/a.bytes", one);
  server.put("/a.txt", two);
  Outcome o1, o2;
  auto d1 = make("/a.bytes", dir / "a.bytes");
  auto d2 = make("/a.txt", dir / "a.txt");
  d1->RequestCompleteCallback([&](bool ok, const std::string&) { o1.ok = ok, ++o1.completions; });
  d2->RequestCompleteCallback([&](bool ok, const std::string&) { o2.ok = ok, ++o2.completions; });
  d1->Start();
  d2->Start();
  ASSERT_TRUE(step_until(rt, [&] { return o1.completions && o2.completions; }));
  EXPECT_EQ(read_file(dir / "a.bytes"), one);
  EXPECT_EQ(read_file(dir / "a.txt"), two);
}

TEST_F(DownloadTest, StopKeepsTheTemporaryFileForALaterResume) {
  const std::string body = pattern(40000);
  ServedFile f;
  f.body = body;
  // 40 pieces at 20 ms take about 0.8 seconds, which leaves time to stop in the middle.
  f.dripBytes = 1000;
  f.dripIntervalMs = 20;
  server.put("/slow", f);
  auto d = make("/slow", dir / "slow");
  bool completed = false;
  d->RequestCompleteCallback([&](bool, const std::string&) { completed = true; });
  d->Start();
  ASSERT_TRUE(step_until(rt, [&] { return d->FileLoadedLength() >= 3000; }));
  // Stop takes the download out of the table and ends it without calling the completion callback.
  // The file written so far stays.
  d->Stop();
  kel::test::step_frames(rt, 5);
  EXPECT_FALSE(completed);
  EXPECT_TRUE(AbstractDownload::m_DownloadDict.empty());
  // The length is read after the stop and a few frames, when the file has settled, because the
  // resumed request must start at exactly this byte.
  const auto held = fs::file_size(dir / "slow.temp");
  EXPECT_GE(held, 3000u);
  // A second stop finds no entry in the table and does no more than log an error.
  d->Stop();
  EXPECT_EQ(log.count("请求停止的下载任务不存在: " + server.url("/slow"), 2), 1);

  server.file("/slow").dripBytes = 0;
  auto again = make("/slow", dir / "slow");
  auto out = run(again);
  EXPECT_TRUE(out.ok);
  EXPECT_EQ(read_file(dir / "slow"), body);
  // The last request is the resumed one; the one before it belongs to the stopped download.
  EXPECT_EQ(server.requests("/slow").back().range, "bytes=" + std::to_string(held) + "-");
}

}  // namespace
