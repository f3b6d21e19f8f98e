// The demo as a player meets it, against its own servers on loopback (kel-demo-server, started
// per test on free ports with a fresh player state and fixed dice): the first start downloads the
// second content version, the login, the map walked on the server, a fight the server rolls, a
// purchase paid through the platform sandbox with an order id the server issued and confirmed, the
// settings switching the language and keeping the volumes across starts, a download cut midway
// and resumed on the next start, and a game server that dies mid-fight and comes back. Steps
// follow the game's log lines, not frame numbers; screens once settled are compared with goldens.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/background_process.h"
#include "support/demo_package.h"
#include "support/demo_servers.h"
#include "support/golden.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace {

using namespace std::chrono_literals;

int count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The runs are paced (--fixed-dt --pace: fixed steps at 30 a second), so a wait of 900 frames
// gives the servers 30 s to answer.
const std::string kLong = " 900";
// From the title to the map: log in as the demo account and wait for the world.
const std::string kLogIn = "wait \"TitlePanel: first frame\"" + kLong +
                           "\n"
                           "after 1 key Return\n"
                           "after 2 key Return\n"
                           "wait \"MapPanel: the world:\"" +
                           kLong + "\n";
// Then a click on the cell left of the first slime (9, 1 on the map, whose cell 0, 0 is at 28, 7
// of an 80 x 25 screen) walks towards it; at 9, 2 the slime is next to the player and the fight
// starts.
const std::string kToTheSlime = "after 2 click 37 8\nwait \"FightPanel: fighting enemy 1 (slime)\"" + kLong + "\n";

class DemoOnlineTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new kel::test::TempDir("kel_e2e_online");
    // Signed with the build's demo key, as the content the servers offer is.
    const kel::test::DemoPackage demo = kel::test::PackDemo(dir_->path(), KEL_DEMO_KEY);
    pack_error_ = demo.package.empty() ? "packing failed:\n" + demo.error : "";
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(pack_error_, ""); }

  struct Result {
    int status;
    std::string screen;
    std::string log;
  };
  // The command line of a run of the packed demo against `servers` with `input`, on the data
  // folder `data` (a new name: a first start).
  std::vector<std::string> Command(const kel::test::DemoServers& servers, const std::string& input,
                                   const std::string& data) {
    const std::string tag = "run" + std::to_string(++run_);
    last_ = *dir_ / tag;
    std::filesystem::create_directories(last_);
    const std::string input_file = dir_->write(tag + "/input.txt", input);
    std::vector<std::string> argv{KEL_BINARY,
                                  "run",
                                  *dir_ / "demo",
                                  "--frontend",
                                  "headless",
                                  "--fixed-dt",
                                  "--pace",
                                  "--frames",
                                  "3000000",
                                  "--data",
                                  *dir_ / data,
                                  "--screenshot",
                                  (last_ / "screen.txt").string(),
                                  "--input",
                                  input_file,
                                  "--sdk",
                                  std::string(KEL_TEST_FIXTURES) + "/e2e/demo_sdk.json",
                                  "--log",
                                  (last_ / "log.txt").string()};
    std::string options = servers.RunOptions();
    for (size_t at = 0; at < options.size();) {
      const size_t start = options.find_first_not_of(' ', at);
      if (start == std::string::npos) break;
      const size_t end = options.find(' ', start);
      argv.push_back(options.substr(start, end - start));
      at = end == std::string::npos ? options.size() : end;
    }
    return argv;
  }
  Result Finish(kel::test::BackgroundProcess& kel) {
    const auto status = kel.Wait(120s);
    Result r{status.value_or(-1), kel::test::read_file(last_ / "screen.txt"), kel::test::read_file(last_ / "log.txt")};
    if (r.status != 0) r.log += "\n--- output ---\n" + kel.Log();
    return r;
  }
  Result Play(const kel::test::DemoServers& servers, const std::string& input, const std::string& data) {
    kel::test::BackgroundProcess kel(Command(servers, input, data), *dir_ / ("out" + std::to_string(run_ + 1)));
    return Finish(kel);
  }
  kel::test::DemoServers Servers(std::vector<std::string> extra = {}) {
    return kel::test::DemoServers(*dir_ / ("servers" + std::to_string(++servers_)), std::move(extra));
  }

  static inline kel::test::TempDir* dir_ = nullptr;
  static inline std::string pack_error_;
  static inline int run_ = 0;
  static inline int servers_ = 0;
  std::filesystem::path last_;
};

TEST_F(DemoOnlineTest, TheFirstStartDownloadsTheNewContentLogsInAndShowsTheMap) {
  auto servers = Servers();
  ASSERT_EQ(servers.error(), "");
  Result login =
      Play(servers, "wait \"TitlePanel: first frame\"" + kLong + "\nafter 1 key Return\nafter 2 quit\n", "first-a");
  ASSERT_EQ(login.status, 0) << login.log;
  EXPECT_EQ(count(login.log, "本次总共需要更新: 2 个文件"), 1) << login.log;
  EXPECT_EQ(kel::test::compare_golden("e2e/demo_online_login.txt", login.screen), "");

  Result map = Play(servers, kLogIn + "after 2 quit\n", "first-b");
  ASSERT_EQ(map.status, 0) << map.log;
  EXPECT_EQ(count(map.log, "Online: online"), 1) << map.log;
  EXPECT_EQ(kel::test::compare_golden("e2e/demo_online_map.txt", map.screen), "");
  const std::string log = servers.Log();
  EXPECT_EQ(count(log, "content: GET /refdata/b_language"), 2) << log;  // once for each first start
  EXPECT_EQ(count(log, "login: account demo logged in"), 1) << log;
  EXPECT_EQ(count(log, "game: account demo logged in"), 1) << log;
  EXPECT_GE(count(log, "game: account demo entered the world at 0,0"), 1) << log;
}

TEST_F(DemoOnlineTest, AWalkToASlimeAFightTheServerRollsAndAPurchase) {
  auto servers = Servers();
  ASSERT_EQ(servers.error(), "");
  // The first strike, four frames into the round the server rolled (the slime's idle animation
  // runs on while the answer travels, so the screen is read, not compared whole).
  const std::string strike = kLogIn + kToTheSlime + "after 1 key a\nwait \"FightPanel: round\"" + kLong + "\n";
  Result hit = Play(servers, strike + "after 4 quit\n", "fight-a");
  ASSERT_EQ(hit.status, 0) << hit.log;
  for (const char* shown : {"A fight in the cave", "You 30/30    The slime 12/12    You hit for 8", "> Attack (A) <"})
    EXPECT_EQ(count(hit.screen, shown), 1) << shown << "\n" << hit.screen;

  // Strikes until the slime is beaten, back on the map, then the shop: the potion, paid through
  // the sandbox and confirmed by the server.
  auto again = Servers();
  // With the dice of seed 7 the second strike beats it.
  const std::string fight = kLogIn + kToTheSlime + "after 1 key a\nwait \"FightPanel: round\"" + kLong +
                            "\nafter 60 key a\nwait \"FightPanel: won against enemy 1\"" + kLong +
                            "\nwait \"MapPanel: the world:\"" + kLong + "\n";
  Result won = Play(again, fight + "after 2 quit\n", "fight-b");
  ASSERT_EQ(won.status, 0) << won.log;
  EXPECT_EQ(kel::test::compare_golden("e2e/demo_online_map_won.txt", won.screen), "");
  const std::string shop = fight + "after 2 key s\nwait \"ShopPanel: 3 items\"" + kLong +
                           "\nafter 1 key 1\nwait \"ShopPanel: bought item 1\"" + kLong + "\nafter 2 quit\n";
  auto third = Servers();
  Result bought = Play(third, shop, "fight-c");
  ASSERT_EQ(bought.status, 0) << bought.log;
  EXPECT_EQ(kel::test::compare_golden("e2e/demo_online_shop.txt", bought.screen), "");
  EXPECT_EQ(count(bought.log, "UniversalSDK.Pay"), 1) << bought.log;
  const std::string log = third.Log();
  for (const char* line : {"game: account demo moved to 9,2", "game: account demo met enemy 1 (slime)",
                           "game: account demo fights enemy 1", "enemy beaten", "game: account demo ordered item 1",
                           "game: account demo bought item 1"})
    EXPECT_EQ(count(log, line), 1) << line << "\n" << log;
}

TEST_F(DemoOnlineTest, TheSettingsSwitchTheLanguageAndKeepTheVolumes) {
  auto servers = Servers();
  ASSERT_EQ(servers.error(), "");
  // On the map: the settings (O), the music two steps down, the language switched (L), then back to
  // the map, which shows its texts in Chinese.
  const std::string input = kLogIn + "after 2 key o\nwait \"2222开启UI : SettingsPanel\"" + kLong +
                            "\nafter 2 key Down\nafter 2 key Left\nafter 2 key Left\nafter 2 key l\n"
                            "wait \"Texts: the language is now 中文\"" +
                            kLong + "\nafter 2 key Escape\nwait \"关闭UI : SettingsPanel\"" + kLong +
                            "\nafter 5 quit\n";
  Result zh = Play(servers, input, "settings");
  ASSERT_EQ(zh.status, 0) << zh.log;
  EXPECT_EQ(count(zh.log, "SettingsPanel: music volume 6/10"), 1) << zh.log;
  EXPECT_EQ(count(zh.log, "CacheLanguageType: zh_CN"), 1) << zh.log;
  EXPECT_EQ(kel::test::compare_golden("e2e/demo_online_map_zh.txt", zh.screen), "");
  // The next start keeps both: the title in Chinese, the music at 6 of 10 (8 at first).
  Result again = Play(servers, "wait \"TitlePanel: first frame\"" + kLong + "\nafter 5 quit\n", "settings");
  ASSERT_EQ(again.status, 0) << again.log;
  EXPECT_EQ(count(again.log, "Settings: music 6/10, effects 10/10"), 1) << again.log;
  EXPECT_EQ(count(again.screen, "回车：登录   O：设置"), 1) << again.screen;
}

TEST_F(DemoOnlineTest, ADownloadCutMidwayResumesOnTheNextStart) {
  // Every attempt of the first start (the first and its five retries) gets 100 bytes and is cut.
  auto servers = Servers({"--cut", "refdata/b_language:100:6"});
  ASSERT_EQ(servers.error(), "");
  const std::string toLogin = "wait \"TitlePanel: first frame\"" + kLong + "\nafter 1 key Return\nafter 2 quit\n";
  Result cut = Play(servers, toLogin, "cut");
  ASSERT_EQ(cut.status, 0) << cut.log;
  EXPECT_EQ(count(cut.screen, "Content 2"), 0) << cut.screen;
  ASSERT_TRUE(servers.Restart({}));  // the network is well again
  Result resumed = Play(servers, toLogin, "cut");
  ASSERT_EQ(resumed.status, 0) << resumed.log;
  EXPECT_EQ(count(resumed.screen, "Content 2 (downloaded from the content server)"), 1) << resumed.screen;
  EXPECT_EQ(count(servers.Log(), "content: GET /refdata/b_language (bytes=600-) -> 206"), 1) << servers.Log();
}

TEST_F(DemoOnlineTest, AGameServerThatDiesMidFightComesBackAndTheClientLogsInAgain) {
  auto servers = Servers();
  ASSERT_EQ(servers.error(), "");
  const std::string input = kLogIn + kToTheSlime + "wait \"Online: lost\"" + kLong + "\nwait \"Online: online\"" +
                            kLong + "\nwait \"FightPanel: fighting enemy 1 (slime)\"" + kLong + "\nafter 2 quit\n";
  kel::test::BackgroundProcess kel(Command(servers, input, "crash"), *dir_ / "out-crash");
  const auto log = last_ / "log.txt";
  auto logged = [&](const std::string& what) {
    for (int i = 0; i < 3000; ++i) {
      if (kel::test::read_file(log).find(what) != std::string::npos) return true;
      if (kel.Wait(10ms)) return false;
    }
    return false;
  };
  ASSERT_TRUE(logged("FightPanel: fighting enemy 1")) << kel::test::read_file(log);
  servers.Kill();
  ASSERT_TRUE(logged("Online: lost")) << kel::test::read_file(log);
  std::this_thread::sleep_for(300ms);  // a few failed attempts while the server is down
  ASSERT_TRUE(servers.Restart());
  Result r = Finish(kel);
  ASSERT_EQ(r.status, 0) << r.log;
  EXPECT_GE(count(r.log, "2222开启UI : ReconnectPanel"), 1) << r.log;
  EXPECT_GE(count(r.log, "关闭UI : ReconnectPanel"), 1) << r.log;
  EXPECT_EQ(count(r.screen, "A fight in the cave"), 1) << r.screen;
  EXPECT_EQ(count(servers.Log(), "game: account demo fights enemy 1"), 2) << servers.Log();
}

}  // namespace

namespace {

// The login in a real terminal (tmux): a wrong password typed into the masked entry is refused by
// the login server and said so; the right one leads to the map.
TEST_F(DemoOnlineTest, TheLoginScreenInARealTerminal) {
  if (!kel::test::Tmux::installed()) GTEST_SKIP() << "tmux is not installed";
  auto servers = Servers();
  ASSERT_EQ(servers.error(), "");
  kel::test::Tmux tmux((*dir_ / "login-tmux.sock"));
  const std::string command = std::string("'") + KEL_BINARY + "' run '" + (*dir_ / "demo") +
                              "' --frontend terminal --audio null --data '" + (*dir_ / "tmux-data") + "' --log '" +
                              (*dir_ / "tmux-log.txt") + "'" + servers.RunOptions() + "; echo \"EXIT=$?\"; sleep 600";
  auto started = tmux.run({"new-session", "-d", "-s", "kel", "-x", "80", "-y", "25", "sh", "-c", command});
  ASSERT_EQ(started.exit_code, 0) << started.err;
  // Keys typed right after a click (often in the click's own frame) go to the entry it focused.
  auto click = [&](const std::string& at) { tmux.run({"send-keys", "-t", "kel", "-l", at}); };
  ASSERT_TRUE(tmux.wait_for("W: widgets")) << tmux.screen();
  tmux.run({"send-keys", "-t", "kel", "Enter"});
  ASSERT_TRUE(tmux.wait_for("Log in to the demo's servers")) << tmux.screen();
  // The password entry (column 40, row 11 from 0): its four masked letters out, a wrong one in.
  const std::string clickPassword = "\x1b[<0;41;12M\x1b[<0;41;12m";
  click(clickPassword);
  tmux.run({"send-keys", "-t", "kel", "BSpace", "BSpace", "BSpace", "BSpace"});
  tmux.run({"send-keys", "-t", "kel", "-l", "nope"});
  tmux.run({"send-keys", "-t", "kel", "Enter"});
  EXPECT_TRUE(tmux.wait_for("wrong account or password"))
      << tmux.screen() << kel::test::read_file(*dir_ / "tmux-log.txt");
  EXPECT_EQ(tmux.screen().find("nope"), std::string::npos) << "the password is masked: " << tmux.screen();
  click(clickPassword);
  tmux.run({"send-keys", "-t", "kel", "BSpace", "BSpace", "BSpace", "BSpace"});
  tmux.run({"send-keys", "-t", "kel", "-l", "demo"});
  tmux.run({"send-keys", "-t", "kel", "Enter"});
  EXPECT_TRUE(tmux.wait_for("The cave, from above")) << tmux.screen() << kel::test::read_file(*dir_ / "tmux-log.txt");
  tmux.run({"send-keys", "-t", "kel", "C-q"});
  EXPECT_TRUE(tmux.wait_for("EXIT=0")) << tmux.screen();
  const std::string log = servers.Log();
  EXPECT_EQ(count(log, "login: refused account demo: wrong account or password"), 1) << log;
  EXPECT_EQ(count(log, "login: account demo logged in"), 1) << log;
}

}  // namespace
