// The demo package end to end: packed as the build packs it (its art built by kel motion build),
// then kel run headless with a fixed time step and timed input, comparing the screens with goldens
// in tests/fixtures/e2e/. The title's slime animates, so title screens taken at different frames
// are compared without it (tests/ascii/demo_title_picture_test.cpp looks at it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/demo_package.h"
#include "support/golden.h"
#include "support/temp_dir.h"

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
  // sandbox so that the about panel's screen is the same on every machine.
  Result Run(int frames, const std::string& input) {
    const std::string tag = "run" + std::to_string(++run_);
    const std::string input_file = dir_->write(tag + "/input.txt", input);
    const std::string cmd =
        quoted(KEL_BINARY) + " run " + quoted(*dir_ / "demo") + " --frontend headless --fixed-dt --frames " +
        std::to_string(frames) + " --data " + quoted(*dir_ / (tag + "/data")) + " --screenshot " +
        quoted(*dir_ / (tag + "/screen.txt")) + " --input " + quoted(input_file) + " --sdk " +
        quoted(std::string(KEL_TEST_FIXTURES) + "/e2e/demo_sdk.json") + " --log " + quoted(*dir_ / (tag + "/log.txt")) +
        " > " + quoted(*dir_ / (tag + "/out.txt")) + " 2>&1 < /dev/null";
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

TEST_F(DemoTest, EnterOpensTheAboutPanelAndTheBackKeyClosesIt) {
  Result about = Run(kTitleUp + 5, "frame " + std::to_string(kTitleUp) + " key Return\n");
  ASSERT_EQ(about.status, 0) << about.log;
  EXPECT_EQ(kel::test::compare_golden("e2e/demo_about.txt", about.screen), "");

  for (const char* back : {"Escape", "F2"}) {
    Result closed = Run(kTitleUp + 10, "frame " + std::to_string(kTitleUp) + " key Return\nframe " +
                                           std::to_string(kTitleUp + 5) + " key " + back + "\n");
    ASSERT_EQ(closed.status, 0) << closed.log;
    EXPECT_EQ(count(closed.log, "关闭UI : AboutPanel"), 1) << back << "\n" << closed.log;
    EXPECT_EQ(kel::test::compare_golden("e2e/demo_title.txt", kel::test::WithoutTitleSlime(closed.screen)), "") << back;
  }
}

TEST_F(DemoTest, TheAboutPanelSignsInThroughThePlatformSandbox) {
  const std::string open = "frame " + std::to_string(kTitleUp) + " key Return\n";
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

TEST_F(DemoTest, ARestartBootsAgainWithANewInterpreterToTheSameScreen) {
  Result r = Run(kTitleUp * 3, "frame " + std::to_string(kTitleUp) + " key r\n");
  ASSERT_EQ(r.status, 0) << r.log;
  EXPECT_EQ(count(r.log, "Entrance: the entry script starts"), 2) << r.log;
  EXPECT_EQ(count(r.log, "demo: entry script, fresh interpreter: true"), 2) << r.log;
  EXPECT_EQ(count(r.log, "fresh interpreter: false"), 0);
  EXPECT_EQ(count(r.log, "2222开启UI : TitlePanel"), 2) << r.log;
  EXPECT_EQ(kel::test::compare_golden("e2e/demo_title.txt", kel::test::WithoutTitleSlime(r.screen)), "");
}

}  // namespace
