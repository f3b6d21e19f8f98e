// The login-server and game-server clients end to end through real Lua: the scripts call login,
// their dispatcher tables receive every event and message, read them with the codec and answer
// with sendMes; one instance per class; the main component's quit logs both out.
#include <gtest/gtest.h>

#include "client_fixture.h"
#include "engine/base/logger.h"
#include "net/kel_gs_client.h"
#include "net/kel_ls_client.h"
#include "script/lua_manager.h"
#include "shell/app_main.h"

namespace {

using namespace kel::test;

// Dispatcher tables that note every call in `events` (joined with "|" by joined()).
constexpr const char* kDispatchers = R"lua(
events = {}
local function note(e) events[#events + 1] = e end
function joined() return table.concat(events, "|") end
for _, t in ipairs({ {"KELGC2USProtocolDispather", "GS_"}, {"KELGC2LSProtocolDispather", "LS_"} }) do
  local d, p = {}, t[2]
  _G[t[1]] = d
  d[p .. "InitFail"] = function(self) note(p .. "InitFail") end
  d[p .. "ConnectFail"] = function(self) note(p .. "ConnectFail") end
  d[p .. "LoginFail"] = function(self) note(p .. "LoginFail") end
  d[p .. "DisConnect"] = function(self, reason) note(p .. "DisConnect(" .. tostring(reason) .. ")") end
  d[p .. "LoginSuccess"] = function(self, message) note(p .. "LoginSuccess(" .. tostring(message) .. ")") end
  d.ReciveMessage = function(self, buf)
    assert(buf:getCurPos() == 0, "a received buffer starts at its first byte")
    note(p .. "ReciveMessage(" .. #buf:getBuf() .. " bytes)")
  end
end
)lua";

// Runs real scripts against a TcpTestServer: the constructor starts the interpreter and installs
// the dispatcher tables, run() makes the scripts log in, and pumping frames lets the callbacks
// reach Lua, whose record events() returns. Call track() after a login, since a later login or
// Reconnect replaces the static instance and the destructor could then no longer wait for the old
// one's threads.
class KelClientTest : public ClientTest {
 protected:
  KelClientTest() {
    K4Engine::LuaManager::Instance()->Init();
    run(kDispatchers);
  }
  ~KelClientTest() override {
    // Both instances end silently; their threads stop before the interpreter goes.
    for (auto c : made) c->logout();
    // Reconnect drops the static references the test left, so the next test starts without an
    // instance.
    KELLSClient::Reconnect();
    KELGSClient::Reconnect();
    for (auto c : made) EXPECT_TRUE(c->waitThreadsEnded(15000ms));
    made.clear();
    // Work queued by the ended threads gets its frames here, while the interpreter that the
    // callbacks call into is still there.
    step(3);
    K4Engine::LuaManager::Instance()->UnInit();
  }

  static void run(const std::string& code) { K4Engine::LuaManager::Env()->DoString(code, "test"); }
  static std::string events() {
    return K4Engine::LuaManager::Global().Get<kel::bridge::LuaFunction>("joined").Call<std::string>();
  }
  // Keeps every instance the scripts made, so the test can wait for their threads.
  void track() {
    if (auto c = KELLSClient::Instance()) remember(c);
    if (auto c = KELGSClient::Instance()) remember(c);
  }
  void remember(std::shared_ptr<QNPackage::_AQNBasicClient> c) {
    for (auto& m : made)
      if (m == c) return;
    made.push_back(std::move(c));
  }
  bool waitEvents(const std::string& expected, std::chrono::milliseconds timeout = 10000ms) {
    // Compares the whole record, so an extra or reordered event makes it time out instead of pass.
    // Tests that expect silence after a match keep pumping and compare again.
    return pumpUntil([&] { return events() == expected; }, timeout);
  }

  std::vector<std::shared_ptr<QNPackage::_AQNBasicClient>> made;
};

TEST_F(KelClientTest, AGameServerConversationRunsThroughTheScriptsDispatcher) {
  std::atomic<bool> answered{false};
  // Strings on the wire have a two-byte length in front, high byte first: "1001" is {0, 4} and its
  // four characters.
  TcpTestServer server([&](TcpPeer& p) {
    // The game server's login: user name = id, password = token, custom message empty.
    EXPECT_EQ(p.readFrame(), cat({be32(3), {0, 4}, text_bytes("1001"), {0, 7}, text_bytes("tok-abc"), {0, 0}}));
    p.send(framed(verify_result(77, "hello gs")));
    // Two game messages: main 5, sub 1, an int and a string.
    Bytes m1 = cat({{5, 1}, be32(42), {0, 5}, text_bytes("sword")});
    Bytes m2 = cat({{5, 1}, be32(7), {0, 6}, text_bytes("shield")});
    // Both frames go out in a single send, so the client has to split them, and the replies must
    // come back in the same order: 42 "sword" gives 43 "sword!".
    p.send(cat({framed(m1), framed(m2)}));
    EXPECT_EQ(p.readFrame(), cat({{5, 2}, be32(43), {0, 6}, text_bytes("sword!")}));
    EXPECT_EQ(p.readFrame(), cat({{5, 2}, be32(8), {0, 7}, text_bytes("shield!")}));
    answered = true;
    p.waitClosedByClient();
  });
  // The script replaces ReciveMessage before it logs in, so no message reaches the noting version.
  // The reply buffer must have the exact size, because the server compares the whole frame: for
  // "sword!" that is 2 + 4 + (2 + 6) = 14 bytes.
  run(R"lua(
    local P = host.QNBasicProtocolPack
    local d = KELGC2USProtocolDispather
    function d:ReciveMessage(buf)
      local main, sub = buf:get(), buf:get()
      local n, s = buf:getInt(), buf:getString()
      events[#events + 1] = string.format("msg %d/%d %d %s", main, sub, n, s)
      local reply = P.QNProtocolBuf.allocate(2 + 4 + P.QNProtocolCommon.GetStringBufSize(s .. "!"))
      reply:put(5)
      reply:put(2)
      reply:putInt(n + 1)
      reply:putString(s .. "!")
      host.KELGSClient.Instance:sendMes(reply:getBuf())
    end
    host.KELGSClient.login("127.0.0.1", )lua" +
      std::to_string(server.port()) + R"lua(, 3, "1001", "tok-abc")
  )lua");
  track();
  ASSERT_TRUE(waitEvents("GS_LoginSuccess(hello gs)|msg 5/1 42 sword|msg 5/1 7 shield")) << events();
  // The script's record can be complete before the server has read the replies, so the test waits
  // for the server too.
  EXPECT_TRUE(pumpUntil([&] { return answered.load(); }));
  EXPECT_EQ(KELGSClient::Instance()->getSocketID(), 77);
  run(R"lua(
    local c = host.KELGSClient.Instance
    assert(c:getClientStat() == host.QNPackage.ClientStat.LOGIN)
    assert(c:getUserName() == "1001" and c:getUserPassword() == "tok-abc" and c:getCustomMsg() == "")
  )lua");
}

TEST_F(KelClientTest, EveryMessageIsANewBufferWhileTheMemoryOfReleasedOnesIsReused) {
  // The script keeps messages 0, 4, 8 and so on up to 76, which makes the 20 counted at the end.
  constexpr int kMessages = 80;
  TcpTestServer server([&](TcpPeer& p) {
    p.readFrame();
    p.send(framed(verify_result(5, "hi")));
    Bytes all;
    for (int i = 0; i < kMessages; ++i) {
      const std::string text = "text-" + std::to_string(i);
      // The low byte alone can hold the length: the longest text, "text-79", has 7 characters.
      all = cat({all, framed(cat({be32(static_cast<std::uint32_t>(i)),
                                  {0, static_cast<std::uint8_t>(text.size())},
                                  text_bytes(text)}))});
    }
    p.send(all);
    p.waitClosedByClient();
  });
  // `seen` is keyed by the buffer object and `kept` holds it alive, so a message arriving in a
  // held object is caught. The collection after each message releases the others while further
  // messages are still to come, which gives the pool blocks to reuse.
  run(R"lua(
    kept, seen, count = {}, {}, 0
    function KELGC2USProtocolDispather:ReciveMessage(buf)
      assert(buf:getCurPos() == 0, "a received buffer starts at its first byte")
      local i, s = buf:getInt(), buf:getString()
      assert(s == "text-" .. i, "message " .. i .. " reads " .. tostring(s))
      assert(not seen[buf], "message " .. i .. " came in a buffer a script still holds")
      if i % 4 == 0 then kept[i], seen[buf] = buf, true end
      count = count + 1
      collectgarbage()  -- the buffers not kept go now, and their memory serves the next messages
    end
    host.KELGSClient.login("127.0.0.1", )lua" +
      std::to_string(server.port()) + R"lua(, 3, "1", "t")
  )lua");
  track();
  ASSERT_TRUE(pumpUntil([&] { return K4Engine::LuaManager::Global().Get<int>("count") == kMessages; })) << events();
  // Reads the kept buffers again after the rest has come in: if memory still belonging to one of
  // them had been reused, its number or text would have changed. The position is reset first
  // because the dispatcher has already read to the end.
  run(R"lua(
    local n = 0
    for i, buf in pairs(kept) do
      buf:resetPosition()
      assert(buf:getInt() == i and buf:getString() == "text-" .. i, "kept message " .. i .. " changed")
      n = n + 1
    end
    assert(n == 20, n .. " kept")
  )lua");
  EXPECT_GT(KELGSClient::Instance()->messagePool()->spareBlocks(), 0u) << "released buffers come back for reuse";
}

TEST_F(KelClientTest, TheLoginServerSendsAllSixValuesAndReportsTheEnd) {
  TcpTestServer server([&](TcpPeer& p) {
    EXPECT_EQ(p.readFrame(),
              cat({be32(9), {0, 5}, text_bytes("alice"), {0, 2}, text_bytes("pw"), {0, 3}, text_bytes("ch1")}));
    p.send(cat({framed(verify_result(5, "hello ls")), framed(Bytes{1, 2, 3})}));
    // The server closes right after sending, yet the message must be delivered before the
    // disconnect, which reports 1.
    p.close();
  });
  run("host.KELLSClient.login('127.0.0.1', " + std::to_string(server.port()) + ", 9, 'alice', 'pw', 'ch1')");
  track();
  EXPECT_TRUE(waitEvents("LS_LoginSuccess(hello ls)|LS_ReciveMessage(3 bytes)|LS_DisConnect(1)")) << events();
}

TEST_F(KelClientTest, AVerifyResultWithoutAMessageReachesTheScriptAsNil) {
  TcpTestServer server([&](TcpPeer& p) {
    p.readFrame();
    // The frame ends after the eight bytes of the socket id; the absent message arrives as nil,
    // which tostring() turns into "nil" in the record.
    p.send(framed(be64(42)));  // socket id only: no custom message
    p.close();
  });
  run("host.KELLSClient.login('127.0.0.1', " + std::to_string(server.port()) + ", 9, 'alice', 'pw', 'ch1')");
  track();
  EXPECT_TRUE(waitEvents("LS_LoginSuccess(nil)|LS_DisConnect(1)")) << events();
}

TEST_F(KelClientTest, LoginTwiceLeavesOneConnectionTheSecond) {
  std::atomic<int> n{0};
  TcpTestServer server([&](TcpPeer& p) {
    // Numbers the connections and goes out as the socket id. The second login starts only after
    // the first has succeeded, so the first instance gets 1 and the second 2.
    const int mine = ++n;
    p.readFrame();
    p.send(framed(verify_result(mine, mine == 1 ? "first" : "second")));
    p.waitClosedByClient();
  });
  const std::string login = "host.KELGSClient.login('127.0.0.1', " + std::to_string(server.port()) + ", 1, 'a', 't')";
  run(login);
  track();
  ASSERT_TRUE(waitEvents("GS_LoginSuccess(first)")) << events();
  auto first = KELGSClient::Instance();
  run(login);
  track();
  ASSERT_TRUE(waitEvents("GS_LoginSuccess(first)|GS_LoginSuccess(second)")) << events();
  EXPECT_TRUE(first->isExit()) << "the first instance was logged out";
  EXPECT_NE(KELGSClient::Instance(), first);
  EXPECT_EQ(KELGSClient::Instance()->getSocketID(), 2);
  pumpFor(300ms);
  EXPECT_EQ(events(), "GS_LoginSuccess(first)|GS_LoginSuccess(second)") << "no GS_DisConnect from the first";
}

TEST_F(KelClientTest, AnInstanceStillConnectingReportsOneFailureToTheSameTable) {
  TcpTestServer server([](TcpPeer& p) {
    // The first client may give up before it sends its verify frame; the handler then just
    // returns.
    if (!p.readFrame(2000ms)) return;
    p.send(framed(verify_result(1, "later")));
    p.waitClosedByClient();
  });
  const std::string login =
      "host.KELLSClient.login('127.0.0.1', " + std::to_string(server.port()) + ", 1, 'u', 'p', '')";
  run(login);
  track();
  run(login);  // at once: the first is still connecting
  track();
  ASSERT_TRUE(pumpUntil([&] {
    const std::string e = events();
    return e.find("LS_LoginSuccess(later)") != std::string::npos && e.find("Fail") != std::string::npos;
  })) << events();
  pumpFor(300ms);
  const std::string e = events();
  // How far the first connection got decides between ConnectFail and LoginFail, and the two
  // results may come in either order, hence four accepted records. Whole strings are compared, so
  // a second failure would not pass.
  EXPECT_TRUE(e == "LS_ConnectFail|LS_LoginSuccess(later)" || e == "LS_LoginSuccess(later)|LS_ConnectFail" ||
              e == "LS_LoginFail|LS_LoginSuccess(later)" || e == "LS_LoginSuccess(later)|LS_LoginFail")
      << e;
}

TEST_F(KelClientTest, ReconnectForgetsTheInstanceWithoutACallback) {
  TcpTestServer server([](TcpPeer& p) {
    p.readFrame();
    p.send(framed(verify_result(1, "in")));
    p.waitClosedByClient();
  });
  run("host.KELGSClient.login('127.0.0.1', " + std::to_string(server.port()) + ", 1, 'a', 't')");
  track();
  ASSERT_TRUE(waitEvents("GS_LoginSuccess(in)"));
  run(R"lua(
    host.KELGSClient.Reconnect()
    assert(host.KELGSClient.Instance == nil)
    host.KELGSClient.Reconnect()  -- nothing to forget: nothing happens
  )lua");
  // The handler returns once the client has closed, so a finished handler proves that Reconnect
  // ended the connection.
  EXPECT_TRUE(server.waitFinished(1)) << "the connection was closed";
  pumpFor(200ms);
  EXPECT_EQ(events(), "GS_LoginSuccess(in)");
}

TEST_F(KelClientTest, WithoutADispatcherTableTheCallbacksFailWhenTheyRun) {
  run("KELGC2USProtocolDispather = nil");
  // No server is needed: connecting to a closed port leads to a failure callback, and that
  // callback is what looks the table up. login itself still goes through, and the error appears in
  // the log once frames are pumped.
  const int port = closed_port();
  engine::LogCapture log;
  run("host.KELGSClient.login('127.0.0.1', " + std::to_string(port) + ", 1, 'a', 't')");
  track();
  EXPECT_TRUE(pumpUntil([&] { return log.contains("the script table KELGC2USProtocolDispather is missing"); }))
      << log.text();
}

TEST_F(KelClientTest, TheMainComponentsQuitLogsBothClientsOut) {
  TcpTestServer server([](TcpPeer& p) {
    p.readFrame();
    p.send(framed(verify_result(1, "in")));
    p.waitClosedByClient();
  });
  const std::string port = std::to_string(server.port());
  run("host.KELLSClient.login('127.0.0.1', " + port + ", 1, 'u', 'p', '')");
  run("host.KELGSClient.login('127.0.0.1', " + port + ", 1, 'a', 't')");
  track();
  ASSERT_TRUE(pumpUntil([&] {
    // The two logins can finish in either order, and both orders give a record of 39 characters,
    // so the length is compared instead of the text.
    return events().size() == std::string("LS_LoginSuccess(in)|GS_LoginSuccess(in)").size();
  })) << events();
  const AppMain::Steps steps = AppMain::DefaultSteps();
  steps.logoutLoginServer();
  steps.logoutGameServer();
  // Logging out keeps the static instances, unlike Reconnect, so their state can still be asked.
  EXPECT_TRUE(KELLSClient::Instance()->isExit());
  EXPECT_TRUE(KELGSClient::Instance()->isExit());
  EXPECT_TRUE(server.waitFinished(2));
  pumpFor(200ms);
  EXPECT_EQ(events().find("DisConnect"), std::string::npos) << events();
  // With no instances the steps do nothing.
  KELLSClient::Reconnect();
  KELGSClient::Reconnect();
  steps.logoutLoginServer();
  steps.logoutGameServer();
}

// Options given to login take effect on that connection: its thread reads them once, and nothing
// changes them while it runs (the ThreadSanitizer row runs these).
struct OptionsCase {
  const char* client;       // "LS" or "GS"
  std::int32_t frameBytes;  // a frame the server sends after the verify result
  const char* expected;
};
const OptionsCase kOptionsCases[] = {
    {"LS", 64, "LS_LoginSuccess(in)|LS_ReciveMessage(64 bytes)"},
    {"LS", 65, "LS_LoginSuccess(in)|LS_DisConnect(2)"},  // cap + 1: a reading error
    {"GS", 64, "GS_LoginSuccess(in)|GS_ReciveMessage(64 bytes)"},
    {"GS", 65, "GS_LoginSuccess(in)|GS_DisConnect(2)"},
};

// `options` is pasted in as Lua source for the last argument, so a table, nil or a value of the
// wrong type can be passed. The login-server call has the custom message 'c' before it; the
// game-server call has none.
std::string login_call(const char* client, int port, const std::string& options) {
  const std::string p = std::to_string(port);
  if (std::string(client) == "LS")
    return "host.KELLSClient.login('127.0.0.1', " + p + ", 1, 'u', 'p', 'c', " + options + ")";
  return "host.KELGSClient.login('127.0.0.1', " + p + ", 1, 'id', 'tok', " + options + ")";
}

TEST_F(KelClientTest, AFrameSizeCapGivenToLoginEndsTheConnectionOnCapPlusOne) {
  for (const OptionsCase& c : kOptionsCases) {
    // note() and joined() look up the global `events` when they are called, so a new table starts
    // the case with an empty record.
    run("events = {}");
    TcpTestServer server([&](TcpPeer& p) {
      p.readFrame();
      p.send(framed(verify_result(1, "in")));
      p.send(framed(Bytes(static_cast<size_t>(c.frameBytes), 0x11)));
      p.waitClosedByClient();
    });
    run(login_call(c.client, server.port(), "{ maxFrameSize = 64 }"));
    track();
    EXPECT_TRUE(waitEvents(c.expected)) << c.client << " " << c.frameBytes << ": " << events();
    auto client = std::string(c.client) == "LS" ? std::shared_ptr<QNPackage::_AQNBasicClient>(KELLSClient::Instance())
                                                : KELGSClient::Instance();
    ASSERT_TRUE(client);
    EXPECT_EQ(client->getMaxFrameSize(), 64);
    // The server's handler waits for the client to close, which a client that accepted its frame
    // does not do by itself.
    client->logout();
  }
}

TEST_F(KelClientTest, AServerThatNeverAnswersTheVerifyFrameEndsInOneLoginFail) {
  EXPECT_EQ(RecordingClient(1).getVerifyTimeout(), 15000ms) << "the default";
  TcpTestServer server([](TcpPeer& p) {
    p.readFrame();  // and never a word back
    p.waitClosedByClient();
  });
  run(login_call("LS", server.port(), "{ verifyTimeout = 0.3 }"));
  track();
  ASSERT_TRUE(waitEvents("LS_LoginFail")) << events();
  EXPECT_EQ(KELLSClient::Instance()->getVerifyTimeout(), 300ms);
  // Pumping on for as long again gives a second callback, such as a disconnect after the failed
  // login, time to show.
  pumpFor(300ms);
  EXPECT_EQ(events(), "LS_LoginFail") << "one callback";
}

// The reason tells a reading error from a closed connection; a logout of the script's own ends
// the connection without any callback.
TEST_F(KelClientTest, TheDisconnectReasonReachesTheScripts) {
  struct ReasonCase {
    const char* what;
    std::function<void(TcpPeer&)> server;
    bool logout;
    const char* expected;
  };
  const ReasonCase cases[] = {
      {"a reading error",
       [](TcpPeer& p) {
         // As a signed int this length is -1, so the client reports a reading error.
         p.send(be32(0xFFFFFFFFu));
         p.waitClosedByClient();
       },
       false, "GS_LoginSuccess(in)|GS_DisConnect(2)"},
      {"the server closing", [](TcpPeer& p) { p.close(); }, false, "GS_LoginSuccess(in)|GS_DisConnect(1)"},
      {"a logout", [](TcpPeer& p) { p.waitClosedByClient(); }, true, "GS_LoginSuccess(in)"},
  };
  for (const ReasonCase& c : cases) {
    run("events = {}");
    std::atomic<bool> answered{false};
    TcpTestServer server([&](TcpPeer& p) {
      p.readFrame();
      p.send(framed(verify_result(1, "in")));
      answered = true;
      c.server(p);
    });
    run(login_call("GS", server.port(), "nil"));
    track();
    ASSERT_TRUE(pumpUntil([&] { return events().find("GS_LoginSuccess") != std::string::npos; })) << c.what;
    if (c.logout) run("host.KELGSClient.Instance:logout()");
    EXPECT_TRUE(waitEvents(c.expected)) << c.what << ": " << events();
    pumpFor(200ms);
    // After a logout the record already has its expected text, so waitEvents returns at once; it
    // is the pumping and this second comparison that prove the logout is silent.
    EXPECT_EQ(events(), c.expected) << c.what;
    // The expected records hold the reasons as numbers, so this ties 1 and 2 to the names scripts
    // use.
    run("assert(host.QNPackage.DisconnectReason.READING_ERROR == 2 and host.QNPackage.DisconnectReason.DATA_EMPTY == "
        "1)");
  }
}

TEST_F(KelClientTest, OptionsAfterLoginAndBadOptionsTablesAreRefused) {
  TcpTestServer server([](TcpPeer& p) {
    p.readFrame();
    p.send(framed(verify_result(1, "in")));
    p.waitClosedByClient();
  });
  // An empty table is valid and leaves the default in place, so the cap checked below is 16 MiB.
  run(login_call("GS", server.port(), "{}"));
  track();
  ASSERT_TRUE(waitEvents("GS_LoginSuccess(in)")) << events();
  engine::LogCapture log;
  run("assert(host.KELGSClient.Instance:setMaxFrameSize(8) == false)");
  EXPECT_EQ(KELGSClient::Instance()->getMaxFrameSize(), 16 * 1024 * 1024) << "the running connection keeps its cap";
  EXPECT_EQ(log.count("connection options set after login() are ignored"), 1);

  struct Bad {
    const char* options;
    const char* error;
  };
  // The last entry differs from the real field only in a small s: an unknown name is refused
  // instead of being ignored.
  const Bad bad[] = {
      {"'fast'", "the options table is a string"},
      {"{ verifyTimeout = -1 }", "verifyTimeout must be a number of seconds above 0"},
      {"{ verifyTimeout = 'soon' }", "verifyTimeout must be a number of seconds above 0"},
      {"{ maxFrameSize = 0 }", "maxFrameSize must be a whole number of bytes"},
      {"{ maxFrameSize = 1.5 }", "maxFrameSize must be a whole number of bytes"},
      {"{ maxFramesize = 10 }", "unknown field maxFramesize"},
  };
  const auto before = KELGSClient::Instance();
  for (const Bad& b : bad) {
    run("local ok, e = pcall(function() " + login_call("GS", server.port(), b.options) +
        " end) last_error = tostring(e)");
    const std::string error = K4Engine::LuaManager::Global().Get<std::string>("last_error");
    EXPECT_NE(error.find(b.error), std::string::npos) << b.options << ": " << error;
  }
  // Options are judged before the static instance is replaced, so a wrong table leaves the running
  // client in place.
  EXPECT_EQ(KELGSClient::Instance(), before) << "a refused login replaces nothing";
}

}  // namespace
