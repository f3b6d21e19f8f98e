// The demo package end to end: packed as the build packs it (its art built by kel motion build),
// then kel run headless with a fixed time step and timed input, comparing the screens with goldens
// in tests/fixtures/e2e/. The title's slime animates, so title screens taken at different frames
// are compared without it (tests/ascii/demo_title_picture_test.cpp looks at it).
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/base/files.h"
#include "engine/content/audio_clip.h"
#include "pack/signing.h"
#include "support/content_server.h"
#include "support/demo_package.h"
#include "support/golden.h"
#include "support/temp_dir.h"
#include "update/file_utility.h"

namespace {

// Runs a shell command; its exit status.
int run(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quoted(const std::string& s) { return "'" + s + "'"; }

class DemoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new kel::test::TempDir("kel_e2e_demo");
    const kel::test::DemoPackage demo = kel::test::PackDemo(dir_->path());
    key_ = demo.key;
    pack_status_ = demo.package.empty() ? 1 : 0;
    dir_->write("pack.out", demo.error);
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override { ASSERT_EQ(pack_status_, 0) << kel::test::read_file(*dir_ / "pack.out"); }

  struct Result {
    int status;
    std::string screen;
    std::string log;
  };
  // kel run of the packed demo for `frames` frames with `input` as its input script, on a data
  // folder of its own (so every run is a first start), the platform's device facts fixed by a
  // sandbox so that the about panel's screen is the same on every machine. `extra` options
  // (" --debug-lines") go at the end of the command line.
  Result Run(int frames, const std::string& input, const std::string& extra = "", const std::string& package = "demo") {
    const std::string tag = "run" + std::to_string(++run_);
    const std::string input_file = dir_->write(tag + "/input.txt", input);
    const std::string cmd =
        quoted(KEL_BINARY) + " run " + quoted(*dir_ / package) + " --frontend headless --fixed-dt --frames " +
        std::to_string(frames) + " --data " + quoted(*dir_ / (tag + "/data")) + " --screenshot " +
        quoted(*dir_ / (tag + "/screen.txt")) + " --input " + quoted(input_file) + " --sdk " +
        quoted(std::string(KEL_TEST_FIXTURES) + "/e2e/demo_sdk.json") + " --log " + quoted(*dir_ / (tag + "/log.txt")) +
        extra + " > " + quoted(*dir_ / (tag + "/out.txt")) + " 2>&1 < /dev/null";
    Result r{run(cmd), {}, {}};
    r.screen = kel::test::read_file(*dir_ / (tag + "/screen.txt"));
    r.log = kel::test::read_file(*dir_ / (tag + "/log.txt"));
    if (r.status != 0) r.log += "\n--- output ---\n" + kel::test::read_file(*dir_ / (tag + "/out.txt"));
    return r;
  }
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
  }

  static inline kel::test::TempDir* dir_ = nullptr;
  static inline std::string key_;  // the secret key the package trusts
  static inline int pack_status_ = -1;
  static inline int run_ = 0;
};

// The title is up well before frame 40 (the boot shows the initial panel for about 0.3 s).
constexpr int kTitleUp = 40;

TEST_F(DemoTest, BootsToTheTitlePanel) {
  Result r = Run(kTitleUp, "");
  ASSERT_EQ(r.status, 0) << r.log;
  EXPECT_EQ(count(r.log, "Entrance: the entry script starts"), 1) << r.log;
  EXPECT_EQ(count(r.log, "2222开启UI : TitlePanel"), 1) << r.log;
  EXPECT_EQ(kel::test::compare_golden("e2e/demo_title.txt", kel::test::WithoutTitleSlime(r.screen)), "");
}

// The demo's update against a real content server, its fixed steps paced in real time as the
// transfers are: one new file arrives, one fails, and the update line says so.
TEST_F(DemoTest, TheUpdateLineCountsTheFilesThatFailed) {
  kel::test::ContentServer server;
  const std::string good = "fresh content";
  nlohmann::json remote = nlohmann::json::array();
  for (const char* path : {"extra/good", "extra/broken"}) {
    remote.push_back({{"relativePath", path},
                      {"extension", ""},
                      {"size", std::to_string(good.size())},
                      {"crc", "1"},
                      {"md5", K4Engine::FileUtility::StringToMD5(good)}});
  }
  const std::string version = remote.dump();
  server.put("/cdn/AssetsVersion.json", version);
  // Signed by the key the package trusts, as the build signs its content.
  std::string secret = kel::test::read_file(key_);
  while (!secret.empty() && std::isspace(static_cast<unsigned char>(secret.back()))) secret.pop_back();
  server.put("/cdn/AssetsVersion.json.sig",
             kel::pack::sign_hex(std::span(reinterpret_cast<const uint8_t*>(version.data()), version.size()), secret));
  server.put("/cdn/extra/good", good);
  kel::test::ServedFile broken;
  broken.failStatus = 500;
  server.put("/cdn/extra/broken", broken);

  std::filesystem::copy(*dir_ / "demo", *dir_ / "demo_cdn", std::filesystem::copy_options::recursive);
  const std::string config_path = *dir_ / "demo_cdn/Resources/GameConfig.json";
  nlohmann::json config = nlohmann::json::parse(kel::test::read_file(config_path));
  config["m_CDNUrl"] = server.url("/cdn/");
  dir_->write("demo_cdn/Resources/GameConfig.json", config.dump());

  Result r = Run(150, "", " --pace", "demo_cdn");
  ASSERT_EQ(r.status, 0) << r.log;
  EXPECT_EQ(count(r.log, "demo: 1 of 2 files updated, 1 failed (will retry next start)"), 1) << r.log;
  EXPECT_EQ(count(r.log, "demo: extra/broken not updated: HTTP 500"), 1) << r.log;
  EXPECT_EQ(count(r.log, "fixed time step in real time"), 1) << r.log;
}

TEST_F(DemoTest, AOpensTheAboutPanelAndTheBackKeyClosesIt) {
  Result about = Run(kTitleUp + 5, "frame " + std::to_string(kTitleUp) + " key a\n");
  ASSERT_EQ(about.status, 0) << about.log;
  EXPECT_EQ(kel::test::compare_golden("e2e/demo_about.txt", about.screen), "");

  for (const char* back : {"Escape", "F2"}) {
    Result closed = Run(kTitleUp + 10, "frame " + std::to_string(kTitleUp) + " key a\nframe " +
                                           std::to_string(kTitleUp + 5) + " key " + back + "\n");
    ASSERT_EQ(closed.status, 0) << closed.log;
    EXPECT_EQ(count(closed.log, "关闭UI : AboutPanel"), 1) << back << "\n" << closed.log;
    EXPECT_EQ(kel::test::compare_golden("e2e/demo_title.txt", kel::test::WithoutTitleSlime(closed.screen)), "") << back;
  }
}

TEST_F(DemoTest, TheAboutPanelSignsInThroughThePlatformSandbox) {
  const std::string open = "frame " + std::to_string(kTitleUp) + " key a\n";
  const std::string click = "frame " + std::to_string(kTitleUp + 3) + " click 24 16\n";
  // The sandbox answers three frames after the call.
  Result waiting = Run(kTitleUp + 5, open + click);
  ASSERT_EQ(waiting.status, 0) << waiting.log;
  EXPECT_EQ(count(waiting.screen, "signing in..."), 1) << waiting.screen;
  Result r = Run(kTitleUp + 8, open + click);
  ASSERT_EQ(r.status, 0) << r.log;
  EXPECT_EQ(count(r.screen, "signed in as player-7"), 1) << r.screen;
  EXPECT_EQ(count(r.log, "UniversalSDK.GoogleSignIn -> InteractiveHelper.googleLogin(callback)"), 1) << r.log;
  EXPECT_EQ(count(r.log, "token-secret-1"), 0) << r.log;
}

TEST_F(DemoTest, AClickOnTheButtonOpensTheAboutPanel) {
  // Taken once the click's tap effect (about 0.3 s) has gone from over the panel.
  Result r = Run(kTitleUp + 15, "frame " + std::to_string(kTitleUp) + " click 40 15\n");
  ASSERT_EQ(r.status, 0) << r.log;
  EXPECT_EQ(kel::test::compare_golden("e2e/demo_about.txt", r.screen), "");
}

TEST_F(DemoTest, TheAboutPanelSwitchesLanguageAndKeepsTheChoice) {
  const std::string open = "frame " + std::to_string(kTitleUp) + " key a\n";
  // L, or a click on the language button (taken once the tap effect has gone).
  for (const std::string& toggle : {std::string("key l"), std::string("click 52 17")}) {
    Result zh = Run(kTitleUp + 20, open + "frame " + std::to_string(kTitleUp + 5) + " " + toggle + "\n");
    ASSERT_EQ(zh.status, 0) << zh.log;
    EXPECT_EQ(count(zh.log, "DefaultLanguage: en_US"), 1) << zh.log;
    EXPECT_EQ(count(zh.log, "CacheLanguageType: zh_CN"), 1) << toggle << "\n" << zh.log;
    EXPECT_EQ(count(zh.log, "Texts: the language is now 中文"), 1) << zh.log;
    EXPECT_EQ(kel::test::compare_golden("e2e/demo_about_zh.txt", zh.screen), "") << toggle;
  }
  // Twice: back to English.
  Result en = Run(kTitleUp + 20, open + "frame " + std::to_string(kTitleUp + 5) + " key l\nframe " +
                                     std::to_string(kTitleUp + 10) + " key l\n");
  ASSERT_EQ(en.status, 0) << en.log;
  EXPECT_EQ(kel::test::compare_golden("e2e/demo_about.txt", en.screen), "");
}

TEST_F(DemoTest, ARestartBootsAgainWithANewInterpreterToTheSameScreen) {
  Result r = Run(kTitleUp * 3, "frame " + std::to_string(kTitleUp) + " key r\n");
  ASSERT_EQ(r.status, 0) << r.log;
  EXPECT_EQ(count(r.log, "Entrance: the entry script starts"), 2) << r.log;
  EXPECT_EQ(count(r.log, "demo: entry script, fresh interpreter: true"), 2) << r.log;
  EXPECT_EQ(count(r.log, "fresh interpreter: false"), 0);
  EXPECT_EQ(count(r.log, "2222开启UI : TitlePanel"), 2) << r.log;
  EXPECT_EQ(kel::test::compare_golden("e2e/demo_title.txt", kel::test::WithoutTitleSlime(r.screen)), "");
}

// The sound of a run, written with --audio-out: the title tune fades in from silence, the click of
// Enter sounds over it, and a fixed time step gives the same file every time.
TEST_F(DemoTest, TheTitleTuneFadesInAndEnterClicksOverIt) {
  const std::string input = "frame 60 key Return\n";
  std::string files[2];
  for (auto& file : files) {
    file = *dir_ / ("sound" + std::to_string(run_ + 1) + ".wav");
    Result r = Run(90, input, " --audio-out " + quoted(std::string(file)));
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_EQ(count(r.log, "SoundManager.Init"), 0) << r.log;
  }
  const auto bytes = engine::read_file(files[0]);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, engine::read_file(files[1]).value_or(""));
  auto decoded = engine::decode_audio_clip("sound.wav", *bytes);
  auto clip = std::dynamic_pointer_cast<engine::AudioClip>(decoded.asset);
  ASSERT_TRUE(clip) << decoded.error;
  ASSERT_EQ(clip->channels(), 2);
  ASSERT_EQ(clip->frequency(), 48000);
  ASSERT_EQ(clip->samples(), 90 * 1600);  // 1600 sample frames a frame
  // The loudest sample of frames [from, to).
  auto peak = [&](int from, int to) {
    float p = 0;
    for (size_t i = static_cast<size_t>(from) * 3200; i < static_cast<size_t>(to) * 3200; ++i)
      p = std::max(p, std::abs(clip->data()[i]));
    return p;
  };
  EXPECT_EQ(peak(0, 1), 0.0f);
  EXPECT_GT(peak(10, 20), 0.0f);
  EXPECT_LT(peak(10, 20), peak(45, 55));      // fading in
  EXPECT_GT(peak(60, 63), 2 * peak(45, 55));  // the click
}

// A click on the title's button (a K4Button) reports to the scripts' table K4Button, which plays
// the button's sound: the same click over the tune as the Enter key gives.
TEST_F(DemoTest, AClickOnAK4ButtonPlaysItsSoundThroughTheScripts) {
  const std::string file = *dir_ / "button.wav";
  Result r = Run(90, "frame 60 click 40 15\n", " --audio-out " + quoted(file));
  ASSERT_EQ(r.status, 0) << r.log;
  EXPECT_EQ(count(r.log, "2222开启UI : AboutPanel"), 1) << r.log;
  const auto bytes = engine::read_file(file);
  ASSERT_TRUE(bytes);
  auto decoded = engine::decode_audio_clip("button.wav", *bytes);
  auto clip = std::dynamic_pointer_cast<engine::AudioClip>(decoded.asset);
  ASSERT_TRUE(clip) << decoded.error;
  auto peak = [&](int from, int to) {
    float p = 0;
    for (size_t i = static_cast<size_t>(from) * 3200; i < static_cast<size_t>(to) * 3200; ++i)
      p = std::max(p, std::abs(clip->data()[i]));
    return p;
  };
  EXPECT_GT(peak(60, 63), 2 * peak(45, 55));  // the click
}

// --audio device takes the sound card, here SDL's dummy driver; when none opens the game runs
// silent after one warning.
TEST_F(DemoTest, TheAudioDeviceOrOneWarningWhenNoneOpens) {
#if KEL_HAVE_SDL
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  Result played = Run(10, "", " --audio device");
  ASSERT_EQ(played.status, 0) << played.log;
  EXPECT_EQ(count(played.log, "kel run: sound plays on the device (dummy) at "), 1) << played.log;
  ::setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
#endif
  Result silent = Run(10, "", " --audio device");
  ::unsetenv("SDL_AUDIODRIVER");
  ASSERT_EQ(silent.status, 0) << silent.log;
  EXPECT_EQ(count(silent.log, "kel run: no sound: "), 1) << silent.log;
  EXPECT_EQ(count(silent.log, "the game runs silent"), 1) << silent.log;
}

}  // namespace
