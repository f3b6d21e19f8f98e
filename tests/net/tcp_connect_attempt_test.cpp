// The connecting step on its own: adoption, a late connection after the attempt was given up,
// and an attempt stopped in the middle of a connect that hangs.
#include "net/tcp_connect_attempt.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "engine/base/logger.h"
#include "support/tcp_test_server.h"

namespace {

using namespace kel::test;
using kel::net::TcpConnectAttempt;

// Runs real connects against listeners on 127.0.0.1. A shared attempt is built with an address, a
// port and an owner callback, handed to the static start, and watched through bounded waits. A
// finished connect gives its descriptor to the callback, whose result settles who closes it: true
// keeps it with the owner, false leaves it to the attempt. Abandoning ends the attempt itself,
// while interrupting ends only those waiting on it.
TEST(TcpConnectAttempt, HandsTheConnectionToItsOwner) {
  TcpTestServer server([](TcpPeer& p) { p.waitClosedByClient(); });
  // Starts at -1, which is no valid descriptor, so a value of 0 or more shows that the callback
  // ran.
  std::atomic<int> adopted{-1};
  auto attempt = std::make_shared<TcpConnectAttempt>("127.0.0.1", server.port(), [&](int fd) {
    adopted = fd;
    return true;
  });
  TcpConnectAttempt::start(attempt);
  attempt->waitStarted();
  ASSERT_TRUE(attempt->waitFinished(5000ms));
  ASSERT_GE(adopted.load(), 0);
  ::close(adopted);
  // The server's handler waits for the client side to close, so the descriptor has to be closed
  // before this check.
  EXPECT_TRUE(server.waitFinished(1));
}

// The test never closes the descriptor itself, so the server can only see the close if the attempt
// does it after the callback returned false.
TEST(TcpConnectAttempt, AConnectionItsOwnerNoLongerWantsIsClosed) {
  TcpTestServer server([](TcpPeer& p) { EXPECT_TRUE(p.waitClosedByClient()) << "the connection was closed"; });
  std::atomic<bool> called{false};
  auto attempt = std::make_shared<TcpConnectAttempt>("127.0.0.1", server.port(), [&](int) {
    called = true;
    return false;  // the owner logged out meanwhile
  });
  TcpConnectAttempt::start(attempt);
  ASSERT_TRUE(attempt->waitFinished(5000ms));
  EXPECT_TRUE(called.load());
  EXPECT_TRUE(server.waitFinished(1));
}

TEST(TcpConnectAttempt, AnAttemptGivenUpAdoptsNothingAndReportsNothing) {
  TcpTestServer server([](TcpPeer& p) { p.waitClosedByClient(); });
  std::atomic<bool> called{false};
  auto attempt = std::make_shared<TcpConnectAttempt>("127.0.0.1", server.port(), [&](int) {
    called = true;
    return true;
  });
  // Giving up before the start removes the race: the attempt is already abandoned when it begins.
  attempt->abandon();
  engine::LogCapture log;
  TcpConnectAttempt::start(attempt);
  for (int i = 0; i < 500 && !attempt->finished(); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(attempt->finished());
  EXPECT_FALSE(called.load());
  EXPECT_TRUE(log.entries().empty()) << log.text();
}

TEST(TcpConnectAttempt, GivingUpWakesAConnectThatHangsAndItEndsSilently) {
  UnansweringListener silent;
  std::atomic<bool> called{false};
  auto attempt = std::make_shared<TcpConnectAttempt>("127.0.0.1", silent.port(), [&](int) {
    called = true;
    return true;
  });
  engine::LogCapture log;
  TcpConnectAttempt::start(attempt);
  attempt->waitStarted();
  // Shows that the connect is still pending, so that abandoning below has to break a wait in
  // progress.
  EXPECT_FALSE(attempt->waitFinished(300ms)) << "the connect hangs";
  const auto start = std::chrono::steady_clock::now();
  attempt->abandon();
  ASSERT_TRUE(attempt->waitFinished(2000ms));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
  EXPECT_FALSE(called.load());
  EXPECT_TRUE(log.entries().empty()) << "an abandoned attempt reports nothing: " << log.text();
}

TEST(TcpConnectAttempt, InterruptEndsTheWaiterAtOnce) {
  UnansweringListener silent;
  auto attempt = std::make_shared<TcpConnectAttempt>("127.0.0.1", silent.port(), nullptr);
  TcpConnectAttempt::start(attempt);
  attempt->waitStarted();
  // The interrupt comes before both waits and must still count for them: together they could last
  // 10 s, but have to end within 1 s.
  attempt->interrupt();
  const auto start = std::chrono::steady_clock::now();
  attempt->sleepFor(5000ms);
  // False here means the wait was cut short, not that the attempt ended; the connect still hangs.
  EXPECT_FALSE(attempt->waitFinished(5000ms));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 1000ms);
  // The connect itself needs abandoning. Polling follows, up to 200 times 10 ms, because waits on
  // an interrupted attempt return early.
  attempt->abandon();
  for (int i = 0; i < 200 && !attempt->finished(); ++i) std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(attempt->finished());
}

TEST(TcpConnectAttempt, AnImpossiblePortFailsWithAClearLogLine) {
  engine::LogCapture log;
  // The highest TCP port is 65535. Cut to 16 bits, 70000 would become 4464, so the attempt must
  // receive and check the full number.
  auto attempt = std::make_shared<TcpConnectAttempt>("127.0.0.1", 70000, nullptr);
  TcpConnectAttempt::start(attempt);
  ASSERT_TRUE(attempt->waitFinished(5000ms));
  EXPECT_TRUE(log.contains("Connect 127.0.0.1:70000 Fail Mes: port 70000 is out of range")) << log.text();
}

}  // namespace
