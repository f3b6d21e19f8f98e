/*
 * Sends real requests to a local ContentServer and checks what the caller sees: result, status,
 * text, headers and the handler's events. The fixture tests put content on the server, configure a
 * request, send it and then step the runtime until it is done, since requests make progress during
 * frames. Limits, headers and handlers are set before sending. The queue is reached through a
 * shared instance, so the tests that check its counts need it to hold no requests left by others.
 * HttpStream is tested last and without a runtime, because its calls wait for the data themselves.
 */
#include "engine/web/web_request.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/object/clock.h"
#include "engine/object/runtime.h"
#include "engine/web/web_request_queue.h"
#include "engine/web/web_request_stream.h"
#include "support/content_server.h"
#include "support/frame_wait.h"

namespace {

using engine::WebRequest;
using engine::WebRequestResult;
using kel::test::ContentServer;
using kel::test::step_until;

// The runtime is built from the clock, so the clock must be declared first; it is then also
// destroyed after the runtime.
struct WebRequestTest : ::testing::Test {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  ContentServer server;

  // Sends a request that is already configured and steps frames until it ends. A request that does
  // not end in time is reported but still returned, so the caller's own checks run as well.
  std::shared_ptr<WebRequest> run(std::shared_ptr<WebRequest> request) {
    request->SendWebRequest();
    EXPECT_TRUE(step_until(rt, [&] { return request->isDone(); })) << request->url();
    return request;
  }
};

TEST_F(WebRequestTest, GetReadsTheBodyDuringFrames) {
  server.put("/a.txt", "hello over http");
  auto r = WebRequest::Get(server.url("/a.txt"));
  r->SendWebRequest();
  EXPECT_FALSE(r->isDone());  // sent, never waited for on the caller's thread
  ASSERT_TRUE(step_until(rt, [&] { return r->isDone(); }));
  EXPECT_EQ(r->result(), WebRequestResult::Success);
  EXPECT_EQ(r->responseCode(), 200);
  EXPECT_EQ(r->text(), "hello over http");
  // The name is asked for in lower case here and in mixed case below: the lookup ignores case. The
  // body is 15 bytes long.
  EXPECT_EQ(r->GetResponseHeader("content-length"), "15");
  EXPECT_EQ(r->GetResponseHeader("Content-Type"), "application/octet-stream");
}

TEST_F(WebRequestTest, ErrorStatusIsAnHttpErrorNotANetworkError) {
  auto r = run(WebRequest::Get(server.url("/missing")));
  EXPECT_TRUE(r->isHttpError());
  EXPECT_FALSE(r->isNetworkError());
  EXPECT_EQ(r->responseCode(), 404);
  EXPECT_EQ(r->text(), "not found");  // the error page stays readable
  EXPECT_NE(r->error().find("404"), std::string::npos) << r->error();
}

TEST_F(WebRequestTest, RefusedConnectionIsANetworkError) {
  // The address is taken while the server is up; after the stop nothing listens there, so no
  // status ever arrives and the code stays 0.
  const std::string url = server.url("/x");
  server.stop();
  auto r = run(WebRequest::Get(url));
  EXPECT_TRUE(r->isNetworkError());
  EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(r->responseCode(), 0);
  EXPECT_FALSE(r->error().empty());
}

TEST_F(WebRequestTest, PostSendsUrlEncodedFormFields) {
  auto r = run(WebRequest::Post(server.url("/echo"), {{"name", "a b&c=d"}, {"id", "7"}}));
  EXPECT_EQ(r->result(), WebRequestResult::Success) << r->error();
  // The echo page answers with the content type, a line break and the body it received. The fields
  // come out in key order, id before name, although they were given the other way round.
  EXPECT_EQ(r->text(), "application/x-www-form-urlencoded\nid=7&name=a%20b%26c%3Dd");
}

TEST_F(WebRequestTest, HeadGivesTheStatusWithoutBody) {
  server.put("/v.json", std::string(5000, 'v'));
  auto r = run(WebRequest::Head(server.url("/v.json")));
  EXPECT_EQ(r->result(), WebRequestResult::Success);
  EXPECT_EQ(r->responseCode(), 200);
  EXPECT_EQ(r->downloadedBytes(), 0u);
  ASSERT_EQ(server.requests("/v.json").size(), 1u);
  EXPECT_EQ(server.requests("/v.json")[0].method, "HEAD");
}

TEST_F(WebRequestTest, RequestHeadersReachTheServer) {
  server.put("/r.bin", std::string(3000, 'r'));
  auto r = WebRequest::Get(server.url("/r.bin"));
  // Skips the first 1000 of 3000 bytes, which leaves 2000, numbered 1000 to 2999.
  r->SetRequestHeader("Range", "bytes=1000-");
  run(r);
  EXPECT_EQ(r->responseCode(), 206);
  EXPECT_EQ(r->text().size(), 2000u);
  EXPECT_EQ(server.requests("/r.bin").at(0).range, "bytes=1000-");
  EXPECT_EQ(r->GetResponseHeader("Content-Range"), "bytes 1000-2999/3000");
}

TEST_F(WebRequestTest, RedirectsAreFollowedUpToTheLimit) {
  server.put("/target", "arrived");
  auto followed = run(WebRequest::Get(server.url("/redirect/target")));
  EXPECT_EQ(followed->text(), "arrived");
  EXPECT_EQ(followed->responseCode(), 200);

  auto loop = WebRequest::Get(server.url("/loop"));
  loop->set_redirect_limit(3);
  run(loop);
  EXPECT_TRUE(loop->isNetworkError());
  EXPECT_EQ(server.requests("/loop").size(), 4u);  // the first and three redirects

  auto none = WebRequest::Get(server.url("/redirect/target"));
  // With a limit of zero the first redirect is already an error; it is not handed over as a plain
  // 3xx answer.
  none->set_redirect_limit(0);
  run(none);
  EXPECT_TRUE(none->isNetworkError());
}

TEST_F(WebRequestTest, StreamingHandlerGetsLengthBlocksAndCompletion) {
  struct Recorder : engine::DownloadHandler {
    long status = 0;
    uint64_t length = 0;
    size_t bytes = 0, blocks = 0, max_block = 0;
    bool completed = false;
    void ReceiveResponse(WebRequest& r) override { status = r.responseCode(); }
    void ReceiveContentLength(uint64_t n) override { length = n; }
    bool ReceiveData(std::span<const uint8_t> d) override {
      bytes += d.size();
      ++blocks;
      max_block = std::max(max_block, d.size());
      return true;
    }
    void CompleteContent() override { completed = true; }
  };
  server.put("/big", std::string(300 * 1024, 'b'));
  auto rec = std::make_shared<Recorder>();
  auto r = WebRequest::Get(server.url("/big"));
  r->set_download_handler(rec);
  // Caps each block: 307200 bytes in blocks of at most 20480 take 15 calls or more.
  r->set_receive_buffer_size(20480);
  run(r);
  EXPECT_EQ(rec->status, 200);
  EXPECT_EQ(rec->length, 300u * 1024);
  EXPECT_EQ(rec->bytes, 300u * 1024);
  EXPECT_GT(rec->blocks, 1u);
  EXPECT_LE(rec->max_block, 20480u);
  EXPECT_TRUE(rec->completed);
}

TEST_F(WebRequestTest, HandlerThatRefusesStopsTheTransfer) {
  struct Refuser : engine::DownloadHandler {
    size_t bytes = 0;
    bool completed = false;
    bool ReceiveData(std::span<const uint8_t> d) override {
      bytes += d.size();
      // Refuses the block that brings the total to 40000 or more, far below the 512000 bytes on
      // offer, so a total short of the full body shows that the transfer was cut.
      return bytes < 40000;
    }
    void CompleteContent() override { completed = true; }
  };
  server.put("/big", std::string(500 * 1024, 'b'));
  auto h = std::make_shared<Refuser>();
  auto r = WebRequest::Get(server.url("/big"));
  r->set_download_handler(h);
  run(r);
  EXPECT_EQ(r->result(), WebRequestResult::DataProcessingError);
  EXPECT_TRUE(r->isNetworkError());
  EXPECT_FALSE(h->completed);
  EXPECT_LT(h->bytes, 500u * 1024);

  auto capped = WebRequest::Get(server.url("/big"));
  // The buffering handler refuses by itself once its limit of 1000 bytes is exceeded, and the
  // error names that limit.
  capped->set_download_handler(std::make_shared<engine::DownloadHandlerBuffer>(1000));
  run(capped);
  EXPECT_EQ(capped->result(), WebRequestResult::DataProcessingError);
  EXPECT_NE(capped->error().find("1000"), std::string::npos);
}

TEST_F(WebRequestTest, IdleTimeoutCountsFromTheLastByte) {
  // 8 blocks 200 ms apart: 1.4 s in all, longer than the idle limit, but never 1 s without a byte
  // (five times the drip's gap, so a loaded machine does not end it).
  kel::test::ServedFile slow;
  slow.body = std::string(4 * 1000, 's');
  slow.dripBytes = 500;
  slow.dripIntervalMs = 200;
  server.put("/slow", slow);
  auto r = WebRequest::Get(server.url("/slow"));
  r->set_idle_timeout(1.0);
  run(r);
  EXPECT_EQ(r->result(), WebRequestResult::Success) << r->error();
  EXPECT_EQ(r->text().size(), 4000u);

  kel::test::ServedFile stall;
  stall.body = std::string(4000, 't');
  // Sends 1000 bytes and then goes silent for 3 s, well past the 0.5 s idle limit below. The bytes
  // that came before the stall still count as downloaded.
  stall.stallAfter = 1000;
  stall.stallMs = 3000;
  server.put("/stall", stall);
  auto s = WebRequest::Get(server.url("/stall"));
  s->set_idle_timeout(0.5);
  run(s);
  EXPECT_EQ(s->result(), WebRequestResult::ConnectionError);
  EXPECT_NE(s->error().find("timeout"), std::string::npos) << s->error();
  EXPECT_EQ(s->downloadedBytes(), 1000u);
}

TEST_F(WebRequestTest, LowSpeedLimitEndsATrickle) {
  kel::test::ServedFile drip;
  drip.body = std::string(200, 'd');
  drip.dripBytes = 1;
  drip.dripIntervalMs = 100;  // 10 bytes a second, for 20 s
  server.put("/drip", drip);
  auto r = WebRequest::Get(server.url("/drip"));
  // A byte every 100 ms never lets this limit run out, so only the low speed limit can end the
  // request.
  r->set_idle_timeout(5);
  r->set_low_speed_limit(100, 1);
  run(r);
  EXPECT_EQ(r->result(), WebRequestResult::ConnectionError);
  EXPECT_LT(r->downloadedBytes(), 200u);
}

TEST_F(WebRequestTest, FileUrlReadsAPackagedFile) {
  // The process id keeps test processes that run at the same time out of each other's directory,
  // and the space in the subdirectory checks that the path survives the trip through a URL.
  auto dir = std::filesystem::temp_directory_path() / ("kel_web_file_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Streaming Assets");
  const auto path = dir / "Streaming Assets" / "AssetsVersion.json";
  std::ofstream(path) << "[1,2,3]";
  auto r = run(WebRequest::Get(engine::FileUrl(path.string())));
  EXPECT_EQ(r->result(), WebRequestResult::Success) << r->error();
  EXPECT_EQ(r->responseCode(), 200);
  EXPECT_EQ(r->text(), "[1,2,3]");

  auto missing = run(WebRequest::Get(engine::FileUrl((dir / "none.json").string())));
  EXPECT_TRUE(missing->isNetworkError());
  std::filesystem::remove_all(dir);
}

TEST_F(WebRequestTest, AbortEndsTheRequestAndCompletesTheOperation) {
  kel::test::ServedFile slow;
  slow.body = std::string(100000, 's');
  // The whole body would take 5 s, so the abort comes in the middle of the transfer.
  slow.dripBytes = 1000;
  slow.dripIntervalMs = 50;
  server.put("/slow", slow);
  auto r = WebRequest::Get(server.url("/slow"));
  int completions = 0;
  r->on_completed([&](engine::AsyncOperation&) { ++completions; });
  r->SendWebRequest();
  ASSERT_TRUE(step_until(rt, [&] { return r->downloadedBytes() > 0; }));
  r->Abort();
  // Done at once, with no frame stepped after the abort.
  EXPECT_TRUE(r->isDone());
  EXPECT_EQ(r->error(), "Request aborted");
  // A second abort changes nothing: the completion callback has still run only once.
  r->Abort();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(engine::WebRequestQueue::instance().active_count(), 0u);
}

TEST_F(WebRequestTest, ARoutineWaitsOnTheRequest) {
  struct Waiter : engine::Behaviour {};
  server.put("/w", "waited");
  auto& go = rt.CreateGameObject("waiter");
  auto* b = &go.AddComponent<Waiter>();
  std::string got;
  bool ended = false;
  // The lambda captures nothing, because it is destroyed at the end of this statement while the
  // coroutine runs on. The url is copied into the coroutine, and the two references point to
  // locals that outlive it.
  b->StartCoroutine([](std::string url, std::string& out, bool& end) -> engine::Routine {
    auto r = WebRequest::Get(url);
    co_yield r->SendWebRequest();
    out = r->text();
    end = true;
  }(server.url("/w"), got, ended));
  ASSERT_TRUE(step_until(rt, [&] { return ended; }));
  EXPECT_EQ(got, "waited");
}

TEST_F(WebRequestTest, OnlySixteenRunAtOnceTheRestWait) {
  for (int i = 0; i < 20; ++i) server.put("/f" + std::to_string(i), std::string(100, 'f'));
  std::vector<std::shared_ptr<WebRequest>> all;
  // The vector holds the requests so that they can be read after they finish. The counts below are
  // taken before any frame is stepped, when none can have completed and made room.
  for (int i = 0; i < 20; ++i) all.push_back(WebRequest::Get(server.url("/f" + std::to_string(i)))->SendWebRequest());
  EXPECT_EQ(engine::WebRequestQueue::instance().active_count(), 16u);
  EXPECT_EQ(engine::WebRequestQueue::instance().waiting_count(), 4u);
  ASSERT_TRUE(step_until(rt, [&] {
    for (auto& r : all)
      if (!r->isDone()) return false;
    return true;
  }));
  for (auto& r : all) EXPECT_EQ(r->text(), std::string(100, 'f'));
}

TEST(HttpStream, OpensWaitsForHeadersAndReadsInBlocks) {
  ContentServer server;
  server.put("/s", std::string(100000, 'q'));
  engine::HttpStream stream;
  engine::HttpStream::Options o;
  o.timeout = 5;
  ASSERT_TRUE(stream.Open(server.url("/s"), o)) << stream.error();
  EXPECT_EQ(stream.statusCode(), 200);
  EXPECT_EQ(stream.contentLength(), 100000);
  std::vector<uint8_t> buf(20480);
  int64_t total = 0, n = 0;
  while ((n = stream.Read(buf)) > 0) total += n;
  // The loop ends on zero or on a negative value; zero means the end of the body was reached and
  // not a failure.
  EXPECT_EQ(n, 0);
  EXPECT_EQ(total, 100000);
  EXPECT_TRUE(stream.atEnd());

  engine::HttpStream head;
  o.method = "HEAD";
  // Open succeeds although the status is 404: it reports whether an answer came, and the status is
  // left to the caller.
  ASSERT_TRUE(head.Open(server.url("/missing"), o));
  EXPECT_EQ(head.statusCode(), 404);
}

}  // namespace
