// The basic client against real TCP servers on 127.0.0.1: the handshake, framing across split
// and coalesced reads, sending, disconnects, logout, and exactly one callback per ending.
#include <gtest/gtest.h>

#include <random>

#include "client_fixture.h"
#include "engine/base/logger.h"
#include "net/protocol_message.h"
#include "net/qn_protocol_buf.h"

namespace {

using namespace kel::test;
using QNPackage::ClientStat;

// The verify frame of RecordingClient's defaults: type 7, "user", "secret", "hi".
const Bytes kVerifyBody =
    cat({be32(7), {0, 4}, text_bytes("user"), {0, 6}, text_bytes("secret"), {0, 2}, text_bytes("hi")});

// Turns frames into text so that a failed comparison prints readable bytes. Each value needs two
// digits, a space and the terminator, which fills the four chars exactly.
std::string hex(const Bytes& b) {
  std::string out;
  char s[4];
  for (auto v : b) {
    std::snprintf(s, sizeof s, "%02X ", v);
    out += s;
  }
  return out;
}

TEST_F(ClientTest, HandshakeSendsTheVerifyFrameAndLogsInWithTheServersAnswer) {
  // The server checks what it reads on its own thread; the test waits for it to get there.
  std::atomic<int> framesChecked{0};
  // The lambda runs on the server's thread and refers to framesChecked, which is declared earlier
  // and so is destroyed after the server. A failed ASSERT in here just returns from the lambda;
  // the counter then stays 0 and the wait at the end of the test fails too.
  TcpTestServer server([&](TcpPeer& peer) {
    const auto verifyFrame = peer.readExactly(4 + kVerifyBody.size());
    ASSERT_TRUE(verifyFrame);
    // The length prefix counts the body and not itself: 4 for the type, 2 + 4 for "user", 2 + 6
    // for "secret" and 2 + 2 for "hi" make 22.
    EXPECT_EQ(hex(*verifyFrame), hex(cat({be32(22), kVerifyBody})));
    peer.send(framed(verify_result(0x0102030405060708LL, "welcome")));
    const auto scriptFrame = peer.readFrame();
    // The bytes 5 and 9 and then -2 as a four-byte int with its high byte first. No orders are
    // added to raw bytes. If no frame came, the empty result compares unequal instead of being
    // read.
    EXPECT_EQ(scriptFrame, (Bytes{5, 9, 0xFF, 0xFF, 0xFF, 0xFE}));
    const auto nativeFrame = peer.readFrame();
    EXPECT_EQ(nativeFrame, (Bytes{2, 3, 0x41, 0x42}));
    // Set after the last comparison, so the main thread cannot see 3 while a frame is still being
    // checked.
    framesChecked = 3;
    peer.waitClosedByClient();
  });
  auto client = make(server.port());
  EXPECT_EQ(client->getClientStat(), ClientStat::NONE);
  client->login();
  ASSERT_TRUE(pumpUntil([&] { return !client->events.empty(); }));
  EXPECT_EQ(client->events, (std::vector<std::string>{"LoginSuc(welcome)"}));
  EXPECT_EQ(client->getClientStat(), ClientStat::LOGIN);
  // The first eight bytes of the verify result become the socket id, high byte first; the string
  // after them is the text passed to LoginSuc.
  EXPECT_EQ(client->getSocketID(), 0x0102030405060708LL);
  EXPECT_EQ(client->getBufLen(), 1048576);

  // Bytes built on a buffer go out as they are; a native message as its full package.
  QNBasicProtocolPack::QNProtocolBuf buf(QNBasicProtocolPack::QNBytes(6));
  // One byte, one byte and a four-byte int fill the six-byte buffer exactly, so the frame has no
  // unused tail.
  buf.put(5);
  buf.put(9);
  buf.putInt(-2);
  client->sendMes(buf.bytes());
  // The two bytes of GetBufSize match the one short written. With its orders in front, the message
  // reaches the server as 2, 3, 0x41, 0x42.
  struct Ping : kel::net::ProtocolMessage {
    std::uint8_t getMainOrder() const override { return 2; }
    std::uint8_t getSubOrder() const override { return 3; }
    std::int32_t GetBufSize() const override { return 2; }
    void PutUnzipBuf(QNBasicProtocolPack::QNProtocolBuf& b) const override { b.putShort(0x4142); }
    void ReadUnzipBuf(QNBasicProtocolPack::QNProtocolBuf&) override {}
  } ping;
  client->sendMes(&ping);
  client->sendMes(nullptr);
  EXPECT_TRUE(pumpUntil([&] { return framesChecked.load() == 3; }));
  EXPECT_EQ(client->offThreadCalls, 0);
}

TEST_F(ClientTest, AnEightByteVerifyResultLogsInWithNoMessage) {
  TcpTestServer server([](TcpPeer& peer) {
    peer.readFrame();
    // The answer is the id alone, with no string count behind it. That must count as a complete
    // result and not as a truncated one; the missing text shows up as null, as an empty string
    // does elsewhere in these tests.
    peer.send(framed(be64(42)));
    peer.waitClosedByClient();
  });
  auto client = make(server.port());
  client->login();
  ASSERT_TRUE(pumpUntil([&] { return !client->events.empty(); }));
  EXPECT_EQ(client->events, (std::vector<std::string>{"LoginSuc(null)"}));
  EXPECT_EQ(client->getSocketID(), 42);
}

TEST_F(ClientTest, TwoFramesInOneReadAreBothDeliveredInOrder) {
  TcpTestServer server([](TcpPeer& peer) {
    peer.readFrame();
    // The verify result and two frames in one write.
    peer.send(cat({framed(verify_result(1, "")), framed(text_bytes("first")), framed(text_bytes("second"))}));
    peer.waitClosedByClient();
  });
  auto client = make(server.port());
  client->login();
  // Waiting for the bodies and not for the login means all three callbacks have run when their
  // order is compared.
  ASSERT_TRUE(pumpUntil([&] { return client->bodies.size() == 2; }));
  EXPECT_EQ(client->events, (std::vector<std::string>{"LoginSuc(null)", "receiveMes", "receiveMes"}))
      << "bodies wait for LoginSuc";
  EXPECT_EQ(client->bodies[0], text_bytes("first"));
  EXPECT_EQ(client->bodies[1], text_bytes("second"));
}

TEST_F(ClientTest, AFrameSplitOverThreeReadsIsDeliveredOnceWhole) {
  const Bytes body = text_bytes("a frame that arrives in three pieces");
  TcpTestServer server([&](TcpPeer& peer) {
    peer.readFrame();
    peer.send(framed(verify_result(1, "ok")));
    const Bytes f = framed(body);
    // The frame is 4 + 36 = 40 bytes, cut into 3, 10 and 27. The second piece brings the last
    // length byte and nine bytes of the body, so both the length and the body have to be carried
    // over between reads.
    peer.send(std::span(f).subspan(0, 3));  // part of the length
    // TCP may join writes that follow each other closely. The pause gives the client time to read
    // this piece by itself.
    std::this_thread::sleep_for(60ms);
    peer.send(std::span(f).subspan(3, 10));
    std::this_thread::sleep_for(60ms);
    peer.send(std::span(f).subspan(13));
    peer.waitClosedByClient();
  });
  auto client = make(server.port());
  client->login();
  ASSERT_TRUE(pumpUntil([&] { return client->bodies.size() == 1; }));
  // Pumping on after the body has arrived gives a wrongly repeated delivery the chance to show
  // before the count is checked again.
  pumpFor(200ms);
  ASSERT_EQ(client->bodies.size(), 1u);
  EXPECT_EQ(client->bodies[0], body);
}

// The whole conversation fed one byte per write, then in random pieces: the same frames.
TEST_F(ClientTest, AStreamDrippedOrChoppedGivesTheSameFrames) {
  std::vector<Bytes> bodies;
  Bytes stream = framed(verify_result(9, "drip"));
  for (int i = 0; i < 20; ++i) {
    // The sizes run from 1 to 134 bytes in steps of 7, and each body is filled with its own index,
    // so a lost, merged or swapped frame changes the comparison.
    Bytes b(static_cast<std::size_t>(1 + i * 7), static_cast<std::uint8_t>(i));
    bodies.push_back(b);
    const Bytes f = framed(b);
    stream.insert(stream.end(), f.begin(), f.end());
  }
  for (bool drip : {true, false}) {
    TcpTestServer server([&](TcpPeer& peer) {
      peer.readFrame();
      if (drip) {
        peer.drip(stream, 50us);
      } else {
        // The fixed seed gives the same pieces on each run. They are 1 to 40 bytes long, the last
        // one cut to what is left, so they end at arbitrary places inside lengths and bodies.
        std::mt19937 rng(7);
        for (std::size_t at = 0; at < stream.size();) {
          const std::size_t n = std::min<std::size_t>(1 + rng() % 40, stream.size() - at);
          peer.send(std::span(stream).subspan(at, n));
          at += n;
          std::this_thread::sleep_for(1ms);
        }
      }
      peer.waitClosedByClient();
    });
    auto client = make(server.port());
    client->login();
    ASSERT_TRUE(pumpUntil([&] { return client->bodies.size() == bodies.size(); })) << "drip " << drip;
    // Unlike `events`, outcomes() leaves out the receiveMes entries, so the twenty bodies do not
    // have to be listed here.
    EXPECT_EQ(client->outcomes(), (std::vector<std::string>{"LoginSuc(drip)"}));
    EXPECT_EQ(client->bodies, bodies) << "drip " << drip;
    client->logout();
    settle(*client);
  }
}

TEST_F(ClientTest, ServerClosingBeforeAnsweringGivesLoginFail) {
  for (bool readVerifyFirst : {false, true}) {
    TcpTestServer server([&](TcpPeer& peer) {
      if (readVerifyFirst) peer.readFrame();
      peer.close();
    });
    auto client = make(server.port());
    client->login();
    settle(*client);
    // The connection itself was made in both rounds, so an orderly close before the answer is a
    // LoginFail and not a ConnectFail, whether or not the server had read the verify frame.
    EXPECT_EQ(client->events, (std::vector<std::string>{"LoginFail"})) << "read verify " << readVerifyFirst;
    EXPECT_EQ(client->getClientStat(), ClientStat::DISCONNECTED);
  }
}

// Where the server ends the conversation, and the one callback each ending gives.
struct CloseCase {
  const char* stage;
  std::function<void(TcpPeer&)> server;
  // The complete list in order, compared for equality, so an extra callback fails a case just as a
  // missing one does.
  std::vector<std::string> events;
};

const CloseCase kCloses[] = {
    {"after part of the verify result's length",
     [](TcpPeer& p) {
       p.readFrame();
       // Two of the four length bytes: the client cannot even know how long the result would have
       // been.
       p.send(Bytes{0, 0});
       p.close();
     },
     {"LoginFail"}},
    {"inside the verify result",
     [](TcpPeer& p) {
       p.readFrame();
       // The length promises ten bytes and three follow, so the close arrives in the middle of a
       // frame.
       p.send(Bytes{0, 0, 0, 10, 0, 0, 0});
       p.close();
     },
     {"LoginFail"}},
    {"with an RST before answering",
     [](TcpPeer& p) {
       p.readFrame();
       // Passing true makes the close a reset. Before the answer that is expected as ConnectFail,
       // where an orderly close at the same point gives LoginFail.
       p.close(true);
     },
     {"ConnectFail"}},
    {"right after the login",
     [](TcpPeer& p) {
       p.readFrame();
       p.send(framed(verify_result(3, "in")));
       p.close();
     },
     {"LoginSuc(in)", "Disconnect(1)"}},
    {"inside a frame after the login",
     [](TcpPeer& p) {
       p.readFrame();
       // The last frame announces nine bytes and brings two. It is dropped without a callback,
       // while the whole frame before it is still delivered ahead of the Disconnect.
       p.send(cat({framed(verify_result(3, "in")), framed(text_bytes("whole")), Bytes{0, 0, 0, 9, 1, 2}}));
       p.close();
     },
     {"LoginSuc(in)", "receiveMes", "Disconnect(1)"}},
    {"after parting messages (delivered before the Disconnect)",
     [](TcpPeer& p) {
       p.readFrame();
       p.send(framed(verify_result(3, "in")));
       std::this_thread::sleep_for(100ms);
       p.send(cat({framed(text_bytes("you were kicked")), framed(text_bytes("bye"))}));
       p.close();
     },
     {"LoginSuc(in)", "receiveMes", "receiveMes", "Disconnect(1)"}},
    {"after a whole frame and then a length past the cap",
     [](TcpPeer& p) {
       p.readFrame();
       // This length is 2147483647, far past what the client accepts. Here the client ends the
       // connection, so the server waits instead of closing, and the code is 2 rather than the 1
       // of an orderly close.
       p.send(cat({framed(verify_result(3, "in")), framed(text_bytes("last good")), be32(0x7FFFFFFF)}));
       p.waitClosedByClient();
     },
     {"LoginSuc(in)", "receiveMes", "Disconnect(2)"}},
    {"with an RST after the login",
     [](TcpPeer& p) {
       p.readFrame();
       p.send(framed(verify_result(3, "in")));
       // A reset can discard data the receiver has not read yet. The pause lets the client take in
       // the login first, so that this case tests a reset after LoginSuc and not before it.
       std::this_thread::sleep_for(100ms);
       p.close(true);
     },
     {"LoginSuc(in)", "Disconnect(2)"}},
    {"with an unreadable verify result (string count past its end)",
     [](TcpPeer& p) {
       p.readFrame();
       // The string count says 50 and one byte follows. The id in front is readable, yet the login
       // fails as a whole instead of succeeding without a text.
       p.send(framed(cat({be64(5), Bytes{0, 50, 'x'}})));
       p.waitClosedByClient();
     },
     {"LoginFail"}},
};

TEST_F(ClientTest, EveryEndingGivesExactlyOneCallback) {
  for (const auto& c : kCloses) {
    engine::LogCapture log;
    TcpTestServer server(c.server);
    auto client = make(server.port());
    client->login();
    // The client has to be finished before the comparison: a second callback that came later would
    // otherwise be missed.
    settle(*client);
    EXPECT_EQ(client->events, c.events) << c.stage;
    EXPECT_EQ(client->getClientStat(), ClientStat::DISCONNECTED) << c.stage;
    EXPECT_TRUE(client->isExit()) << c.stage;
  }
}

TEST_F(ClientTest, AWebServersAnswerOrGarbageEndsTheAttemptWithOneCallback) {
  // Pointed at a web server: "HTTP" read as a frame length is far above the cap.
  {
    // The letters "HTTP" taken as a length are 0x48545450, or 1213486160. Before the login such a
    // length is reported as ConnectFail; after it, the same kind of fault gives Disconnect(2).
    TcpTestServer server([](TcpPeer& p) {
      p.readFrame();
      p.send(std::string("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n"));
      p.waitClosedByClient();
    });
    auto client = make(server.port());
    client->login();
    settle(*client);
    EXPECT_EQ(client->outcomes(), (std::vector<std::string>{"ConnectFail"}));
  }
  // Random garbage: whatever it parses as, one ending is reported, as the tables allow.
  std::mt19937 rng(2024);
  for (int round = 0; round < 12; ++round) {
    Bytes garbage(static_cast<std::size_t>(1 + rng() % 300));
    for (auto& b : garbage) b = static_cast<std::uint8_t>(rng());
    // With the top byte 0 the length stays below 16777216. Four of the twelve rounds get this
    // treatment.
    if (round % 3 == 0) garbage[0] = 0;  // small lengths now and then, so some parse as frames
    TcpTestServer server([&](TcpPeer& p) {
      p.readFrame();
      p.send(garbage);
      p.close();
    });
    auto client = make(server.port());
    client->login();
    settle(*client);
    const auto outcomes = client->outcomes();
    const bool oneFailure =
        outcomes == std::vector<std::string>{"ConnectFail"} || outcomes == std::vector<std::string>{"LoginFail"};
    // The text in LoginSuc would itself be garbage, so just its beginning is compared. Both
    // Disconnect codes are allowed, because the bytes decide whether the stream ends by the close
    // or by a bad length.
    const bool loginThenEnd = outcomes.size() == 2 && outcomes[0].starts_with("LoginSuc") &&
                              (outcomes[1] == "Disconnect(1)" || outcomes[1] == "Disconnect(2)");
    EXPECT_TRUE(oneFailure || loginThenEnd) << "round " << round << ": " << ::testing::PrintToString(outcomes);
  }
}

TEST_F(ClientTest, AHostThatDoesNotAnswerGivesConnectFailAfterAboutFiveAndAHalfSeconds) {
  UnansweringListener silent;
  auto client = make(silent.port());
  const auto start = std::chrono::steady_clock::now();
  client->login();
  // Far below the connect time-out: login returned without waiting for the connection (a bound this
  // loose holds on a loaded machine and under ThreadSanitizer, where a fixed 100 ms did not).
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms) << "login does not wait for the connection";
  EXPECT_TRUE(client->events.empty());
  ASSERT_TRUE(pumpUntil([&] { return !client->events.empty(); }, 30000ms));
  // Measured to the moment the callback ran, so time the test spends noticing it is not counted.
  // The lower bound of 5400 ms leaves 100 ms below the expected 5.5 s.
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(client->firstOutcomeAt - start);
  EXPECT_EQ(client->events, (std::vector<std::string>{"ConnectFail"}));
  EXPECT_GE(took.count(), 5400);
  EXPECT_LE(took.count(), 15000);  // about 5.5 s; the upper bound leaves room for a slow machine
  settle(*client);
  EXPECT_EQ(client->events.size(), 1u);
}

TEST_F(ClientTest, ARefusedConnectionIsLoggedAndGivesConnectFail) {
  engine::LogCapture log;
  const int port = closed_port();
  auto client = make(port);
  client->login();
  settle(*client);
  EXPECT_EQ(client->events, (std::vector<std::string>{"ConnectFail"}));
  EXPECT_EQ(log.count("Connect 127.0.0.1:" + std::to_string(port) + " Fail Mes: ", 2), 1) << log.text();
}

TEST_F(ClientTest, LogoutOfALoggedInClientGivesNoDisconnectAndDropsUndeliveredFrames) {
  TcpTestServer server([](TcpPeer& p) {
    p.readFrame();
    p.send(cat({framed(verify_result(1, "in")), framed(text_bytes("never seen"))}));
    p.waitClosedByClient();
  });
  auto client = make(server.port());
  client->onReceive = [&](Bytes&) { ADD_FAILURE() << "a frame was delivered after logout"; };
  client->login();
  // Log out from LoginSuc: the frame that came with the login is still queued.
  ASSERT_TRUE(pumpUntil([&] {
    // Runs between pumps: the first check that finds LoginSuc logs out, and isExit keeps a later
    // check from doing it again.
    if (!client->events.empty() && !client->isExit()) client->logout();
    return !client->events.empty();
  }));
  settle(*client);
  EXPECT_EQ(client->events, (std::vector<std::string>{"LoginSuc(in)"}));
  EXPECT_TRUE(server.waitFinished(1)) << "the server saw the connection closed";
  EXPECT_EQ(client->getClientStat(), ClientStat::LOGIN) << "logout leaves the state as it was";
}

TEST_F(ClientTest, NothingFollowsALogoutEvenWhatWasQueuedBeforeIt) {
  TcpTestServer server([](TcpPeer& p) {
    p.readFrame();
    p.send(cat({framed(verify_result(1, "in")), framed(text_bytes("body"))}));
    p.close();
  });
  auto client = make(server.port());
  client->login();
  // No frame runs meanwhile: LoginSuc, the body and the Disconnect wait in the queues.
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  // The state changes on the client's own threads, so it can be watched without pumping, and not
  // pumping is what leaves the callbacks queued. The deadline turns a client that never gets there
  // into a failure instead of a hang.
  while (client->getClientStat() != ClientStat::DISCONNECTED && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  ASSERT_EQ(client->getClientStat(), ClientStat::DISCONNECTED);
  client->logout();
  settle(*client);
  EXPECT_TRUE(client->events.empty()) << ::testing::PrintToString(client->events);
}

TEST_F(ClientTest, LogoutWhileConnectingStillGivesOneFailure) {
  for (int round = 0; round < 4; ++round) {
    TcpTestServer server([](TcpPeer& p) { p.waitClosedByClient(); });
    auto client = make(server.port());
    client->login();
    // Even rounds log out at once, when the connection may or may not exist yet, so either failure
    // is accepted. Odd rounds wait for CONNECTED, which leaves LoginFail as the one right answer.
    if (round % 2) {
      // Sometimes after the connection was made: wait for it (a slow machine or a sanitizer can take
      // longer than any fixed sleep).
      const auto until = std::chrono::steady_clock::now() + 10s;
      while (client->getClientStat() != ClientStat::CONNECTED && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(1ms);
      ASSERT_EQ(client->getClientStat(), ClientStat::CONNECTED);
    }
    const auto start = std::chrono::steady_clock::now();
    client->logout();
    // Far below the connect time-out: logout did not wait for the connection threads.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2000ms) << "logout does not wait for the threads";
    settle(*client);
    const auto e = client->events;
    EXPECT_TRUE(e == std::vector<std::string>{"ConnectFail"} || e == std::vector<std::string>{"LoginFail"})
        << ::testing::PrintToString(e);
    if (round % 2) {
      EXPECT_EQ(e, std::vector<std::string>{"LoginFail"}) << "the connection had been made";
    }
  }
}

TEST_F(ClientTest, LoginTwiceOpensOneConnection) {
  TcpTestServer server([](TcpPeer& p) {
    p.readFrame();
    p.send(framed(verify_result(1, "once")));
    p.waitClosedByClient();
  });
  auto client = make(server.port());
  client->login();
  client->login();
  ASSERT_TRUE(pumpUntil([&] { return !client->events.empty(); }));
  // The third call asks for a different buffer length on a client that is already logged in. It
  // must neither reconnect nor resize, so the length stays 1048576.
  client->login(4096);
  // A second connection would need a moment to reach the server; the count of accepted ones is
  // checked after giving it that time.
  pumpFor(300ms);
  EXPECT_EQ(server.accepted(), 1);
  EXPECT_EQ(client->events, (std::vector<std::string>{"LoginSuc(once)"}));
  EXPECT_EQ(client->getBufLen(), 1048576) << "the second login changes nothing";
}

TEST_F(ClientTest, AFailingReceiveMesDoesNotStopTheNext) {
  TcpTestServer server([](TcpPeer& p) {
    p.readFrame();
    p.send(cat({framed(verify_result(1, "")), framed(Bytes{1}), framed(Bytes{2}), framed(Bytes{3})}));
    p.waitClosedByClient();
  });
  engine::LogCapture log;
  auto client = make(server.port());
  client->onReceive = [](Bytes& b) {
    if (b[0] == 1) throw std::runtime_error("script error in the first body");
  };
  client->login();
  // The count of 3 includes the body whose handler threw: the exception is logged and the two
  // bodies queued behind it are still delivered.
  ASSERT_TRUE(pumpUntil([&] { return client->bodies.size() == 3; }));
  EXPECT_EQ(client->bodies, (std::vector<Bytes>{{1}, {2}, {3}}));
  EXPECT_EQ(log.count("script error in the first body", 2), 1);
}

TEST_F(ClientTest, AClientThatDoesNotAgreeToConnectGivesInitFail) {
  TcpTestServer server([](TcpPeer&) {});
  auto client = make(server.port());
  // The refusal comes before a connection is tried: the state stays NONE, the server accepts
  // nobody, and InitFail is the single callback.
  client->initAgrees = false;
  client->login();
  settle(*client);
  EXPECT_EQ(client->events, (std::vector<std::string>{"InitFail"}));
  EXPECT_EQ(client->getClientStat(), ClientStat::NONE);
  EXPECT_EQ(server.accepted(), 0);
}

TEST_F(ClientTest, FramesQueuedBeforeTheLoginGoOutFirstInOrder) {
  std::atomic<bool> checked{false};
  TcpTestServer server([&](TcpPeer& p) {
    std::vector<Bytes> got;
    for (int i = 0; i < 4; ++i)
      if (auto f = p.readFrame()) got.push_back(*f);
    // Frames sent before login() wait in the queue, and the verify frame takes its place behind
    // them. A real server would thus see them before it knows the user.
    EXPECT_EQ(got, (std::vector<Bytes>{{1, 1}, {2, 2}, {3, 3}, kVerifyBody}));
    checked = true;
    p.waitClosedByClient();
  });
  auto client = make(server.port());
  for (std::uint8_t i = 1; i <= 3; ++i) client->sendMes(Bytes{i, i});
  client->login();
  EXPECT_TRUE(pumpUntil([&] { return checked.load(); }));
}

TEST_F(ClientTest, ManyFramesSentAtOnceArriveWholeAndInOrder) {
  constexpr int kFrames = 3000;
  std::atomic<int> good{0};
  TcpTestServer server([&](TcpPeer& p) {
    p.readFrame();
    p.send(framed(verify_result(1, "")));
    for (int i = 0; i < kFrames; ++i) {
      auto f = p.readFrame();
      // Frame i is 4 + i % 50 bytes long. The size repeats after 50 frames and the low byte after
      // 256, so the pair repeats after 6400; among 3000 frames no two look alike, and a swapped or
      // lost one is noticed. Frame 257, for example, has 11 bytes and low byte 1. Breaking off
      // leaves `good` short, which fails the test.
      if (!f || f->size() != 4 + static_cast<std::size_t>(i % 50)) break;
      if ((*f)[0] != static_cast<std::uint8_t>(i >> 24) || (*f)[3] != static_cast<std::uint8_t>(i)) break;
      ++good;
    }
    p.waitClosedByClient();
  });
  auto client = make(server.port());
  client->login();
  ASSERT_TRUE(pumpUntil([&] { return !client->events.empty(); }));
  for (int i = 0; i < kFrames; ++i) {
    Bytes b = be32(static_cast<std::uint32_t>(i));
    // The number comes first and the rest is filler, so bytes of one frame that slipped into the
    // next would upset the number or the size there.
    b.resize(4 + static_cast<std::size_t>(i % 50), 0xAB);
    client->sendMes(b);
  }
  EXPECT_TRUE(pumpUntil([&] { return good.load() == kFrames; }));
}

TEST_F(ClientTest, AServerThatNeverAnswersTheVerifyFrame) {
  // By default the client waits as long as the connection lasts, and logout ends it silently.
  TcpTestServer server([](TcpPeer& p) { p.waitClosedByClient(10000ms); });
  auto patient = make(server.port());
  patient->login();
  pumpFor(1200ms);
  EXPECT_TRUE(patient->events.empty());
  EXPECT_EQ(patient->getClientStat(), ClientStat::CONNECTED);
  // The client has been pumped for a while by now, and this logout is expected to report nothing.
  // A logout before any pumping, on a connection just made, is expected to give LoginFail instead.
  patient->logout();
  settle(*patient);
  EXPECT_TRUE(patient->events.empty());
  // With a verify time-out, the login fails once it passes.
  auto hasty = make(server.port());
  // Set before login() so that it applies to this attempt. The server still keeps the connection
  // open, which leaves the time-out as the cause of the LoginFail.
  hasty->setVerifyTimeout(300ms);
  hasty->login();
  settle(*hasty);
  EXPECT_EQ(hasty->events, (std::vector<std::string>{"LoginFail"}));
}

TEST_F(ClientTest, ClientsAreLetGoOnTheMainThread) {
  // The counter is shared by all RecordingClient objects, so the test compares it with its value
  // at the start and not with 0.
  const int before = RecordingClient::offMainThreadDestroys().load();
  {
    TcpTestServer server([](TcpPeer& p) {
      p.readFrame();
      p.send(framed(verify_result(1, "")));
      p.close();
    });
    std::weak_ptr<RecordingClient> weak;
    {
      auto client = std::make_shared<RecordingClient>(server.port());
      weak = client;
      client->login();
    }  // the test lets go at once: the threads hold the client
    // The weak pointer does not keep the client alive; it expires when the last holder lets go.
    // Pumping has to go on until then, as the client's release is expected on this thread.
    EXPECT_TRUE(pumpUntil([&] { return weak.expired(); }));
  }
  EXPECT_EQ(RecordingClient::offMainThreadDestroys().load(), before);
}

TEST_F(ClientTest, TheSerialNumberGrowsWithEveryClient) {
  RecordingClient a(1), b(1);
  // A copy is a new client with its own serial number: if `a` has n, `b` has n + 1 and the copy n
  // + 2. The user name and port are taken over, while the connection state starts at NONE.
  RecordingClient copy(a);
  EXPECT_EQ(b.serialzie(), a.serialzie() + 1);
  EXPECT_EQ(copy.serialzie(), b.serialzie() + 1);
  EXPECT_EQ(copy.getUserName(), "user");
  EXPECT_EQ(copy.getConnectPort(), 1);
  EXPECT_EQ(copy.getClientStat(), ClientStat::NONE);
}

}  // namespace
