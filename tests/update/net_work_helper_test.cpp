/*
 * Exercises NetWorkHelper against a local server: a request is sent at once, repeated after a
 * failure, and reported through a callback or by polling the handle. Tests step frames until the
 * handle is done, then compare its result, retry count and log lines with what the server was told
 * to answer. Time comes from a manual clock through the runtime, so the pauses between attempts
 * are measured in game time. The last test drops a request in flight and checks that nothing is
 * reported for it.
 */
#include "update/net_work_helper.h"

#include <gtest/gtest.h>

#include "engine/base/logger.h"
#include "engine/object/clock.h"
#include "engine/object/runtime.h"
#include "engine/web/web_request_queue.h"
#include "support/content_server.h"
#include "support/frame_wait.h"

using K4Engine::NetWorkHelper;

namespace {

using kel::test::ContentServer;
using kel::test::ServedFile;
using kel::test::step_until;

struct NetWorkHelperTest : ::testing::Test {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  ContentServer server;
  engine::LogCapture log;
};

TEST_F(NetWorkHelperTest, SuccessCallsBackOnceWithTheText) {
  server.put("/api", "answer");
  int calls = 0;
  bool ok = false;
  std::string text;
  auto h = NetWorkHelper::Get(server.url("/api"), [&](bool o, const std::string& t) {
    ++calls;
    ok = o;
    text = t;
  });
  EXPECT_EQ(engine::WebRequestQueue::instance().active_count(), 1u);  // sent before Get returned
  ASSERT_TRUE(step_until(rt, [&] { return h->IsDone(); }));
  // A few more frames run after the end, so that a second callback would still be counted.
  kel::test::step_frames(rt, 3);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(ok);
  EXPECT_EQ(text, "answer");
  EXPECT_FALSE(h->IsError());
  EXPECT_FALSE(h->callback);  // released after the call
  EXPECT_EQ(log.count("访问失败"), 0);
}

TEST_F(NetWorkHelperTest, ThreeAttemptsHalfASecondApartThenFailure) {
  ServedFile f;
  f.failStatus = 503;
  server.put("/down", f);
  std::vector<double> attempt_times;  // game time of the frame in which the server saw each attempt
  double callback_time = -1;
  bool ok = true;
  std::string text;
  auto h = NetWorkHelper::Get(server.url("/down"), [&](bool o, const std::string& t) {
    callback_time = rt.time().time;
    ok = o;
    text = t;
  });
  // The condition doubles as a sampler: each time it is checked, it records the current game time
  // for requests the server has newly seen. The loop adds one entry per request even if several
  // arrived since the last check.
  ASSERT_TRUE(step_until(rt, [&] {
    while (attempt_times.size() < server.requests("/down").size()) attempt_times.push_back(rt.time().time);
    return h->IsDone();
  }));
  EXPECT_FALSE(ok);
  EXPECT_EQ(text, "failing on purpose");
  EXPECT_TRUE(h->IsError());
  // This counts failed attempts, the first one included: 3 here, and 1 in the test where the
  // second attempt succeeds.
  EXPECT_EQ(h->m_RetryTime, 3);
  ASSERT_EQ(attempt_times.size(), 3u);
  // The small tolerance absorbs rounding in the summed frame times.
  EXPECT_GE(attempt_times[1] - attempt_times[0], 0.5 - 1e-6);
  EXPECT_GE(attempt_times[2] - attempt_times[1], 0.5 - 1e-6);
  // The pause also follows the last failure, so the callback comes at least half a second after
  // the third attempt.
  EXPECT_GE(callback_time - attempt_times[2], 0.5 - 1e-6);
  const std::string url = server.url("/down");
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(log.count(url + ": 访问失败， 正在进行第" + std::to_string(i) + "次重试", 2), 1) << i;
  EXPECT_EQ(log.count("访问失败"), 3);
  // Beside them, the status, the attempt of the total and what comes next, with the time stamp.
  const std::string cause = "HTTP 503 (HTTP/1.1 503 Service Unavailable)";
  const std::string next[] = {"retrying in 0.5 s", "retrying in 0.5 s", "no attempt left"};
  // The two messages count differently: the first log line numbers the failures 0 to 2, this one
  // numbers the attempts 1 to 3.
  for (int i = 0; i < 3; ++i) {
    const std::string line =
        "GET " + url + ": attempt " + std::to_string(i + 1) + " of 3 failed: " + cause + "; " + next[i];
    EXPECT_EQ(log.count(line, 2), 1) << line;
  }
  EXPECT_EQ(log.count("] GET " + url + ": attempt", 2), 3);  // "[yyyy-MM-dd HH:mm:ss.fff] "
}

TEST_F(NetWorkHelperTest, SecondAttemptSucceedsAfterOneFailure) {
  ServedFile f;
  f.body = "recovered";
  f.failStatus = 500;
  // Just the first request fails; the next one gets the body.
  f.failCount = 1;
  server.put("/flaky", f);
  auto h = NetWorkHelper::Get(server.url("/flaky"));
  ASSERT_TRUE(step_until(rt, [&] { return h->IsDone(); }));
  EXPECT_FALSE(h->IsError());
  EXPECT_EQ(h->Result(), "recovered");
  EXPECT_EQ(h->m_RetryTime, 1);
}

TEST_F(NetWorkHelperTest, PollingWithoutCallbackAndPostOfFields) {
  server.put("/v", "polled");
  auto get = NetWorkHelper::Get(server.url("/v"));
  auto post = NetWorkHelper::Post(server.url("/echo"), {{"user", "x y"}});
  ASSERT_TRUE(step_until(rt, [&] { return get->IsDone() && post->IsDone(); }));
  EXPECT_EQ(get->Result(), "polled");
  // The echoed answer is the content type, a newline and the body. The space in the value is sent
  // as %20, not as a plus sign.
  EXPECT_EQ(post->Result(), "application/x-www-form-urlencoded\nuser=x%20y");
}

TEST_F(NetWorkHelperTest, AbandonedHandleNeverCompletes) {
  ServedFile f;
  f.body = std::string(100000, 'z');
  // 100000 bytes in pieces of 1000 every 50 ms take about five seconds, so the request is still
  // under way when it is abandoned.
  f.dripBytes = 1000;
  f.dripIntervalMs = 50;
  server.put("/slow", f);
  bool called = false;
  auto h = NetWorkHelper::Get(server.url("/slow"), [&](bool, const std::string&) { called = true; });
  kel::test::step_frames(rt, 3);
  ASSERT_TRUE(h->Handler());
  NetWorkHelper::Abandon(h);
  kel::test::step_frames(rt, 10);
  EXPECT_TRUE(h->Handler()->Stopped);
  EXPECT_TRUE(h->Handler()->finished());
  // An abandoned handle never becomes done, so code that polls IsDone on it would wait forever.
  EXPECT_FALSE(h->IsDone());
  EXPECT_FALSE(called);
  EXPECT_EQ(engine::WebRequestQueue::instance().active_count(), 0u);  // its request was aborted
}

}  // namespace
