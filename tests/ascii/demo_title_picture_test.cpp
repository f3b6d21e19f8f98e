// The demo's title picture end to end: the demo packed as the build packs it (its art built by
// kel motion build), run headless on a fixed time step, and the slime's cells of the screen
// compared with goldens at three frames of its loop; a tap then shows the click effect there.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/demo_package.h"
#include "support/golden.h"
#include "support/temp_dir.h"

namespace {

std::string sh_quote(const std::string& s) { return "'" + s + "'"; }

class DemoTitlePicture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new kel::test::TempDir("kel_demo_picture");
    demo_ = new kel::test::DemoPackage(kel::test::PackDemo(dir_->path()));
  }
  static void TearDownTestSuite() {
    delete demo_;
    delete dir_;
  }
  void SetUp() override { ASSERT_FALSE(demo_->package.empty()) << demo_->error; }

  struct Run {
    int status;
    std::string screen;
    std::string log;
  };
  Run RunFrames(int frames, const std::string& input = "") {
    const std::string tag = "run" + std::to_string(++runs_);
    const std::string input_file = dir_->write(tag + "/input.txt", input);
    const std::string command = sh_quote(KEL_BINARY) + " run " + sh_quote(demo_->package) +
                                " --frontend headless --fixed-dt --frames " + std::to_string(frames) + " --data " +
                                sh_quote(*dir_ / (tag + "/data")) + " --input " + sh_quote(input_file) +
                                " --screenshot " + sh_quote(*dir_ / (tag + "/screen.txt")) + " --log " +
                                sh_quote(*dir_ / (tag + "/log.txt")) + " > /dev/null 2>&1 < /dev/null";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, kel::test::read_file(*dir_ / (tag + "/screen.txt")),
            kel::test::read_file(*dir_ / (tag + "/log.txt"))};
  }

  static inline kel::test::TempDir* dir_ = nullptr;
  static inline kel::test::DemoPackage* demo_ = nullptr;
  static inline int runs_ = 0;
};

}  // namespace

TEST_F(DemoTitlePicture, TheSlimeAtThreeFramesOfItsLoop) {
  // Frame 40: squashed; 50: in the air; 58: resting again (the loop is about 1.3 s long).
  std::string shown[3];
  const int frames[3] = {40, 50, 58};
  for (int i = 0; i < 3; ++i) {
    const Run r = RunFrames(frames[i]);
    ASSERT_EQ(r.status, 0) << r.log;
    EXPECT_EQ(r.log.find("读取异常"), std::string::npos) << r.log;
    shown[i] = kel::test::TitleSlime(r.screen);
    EXPECT_EQ(kel::test::compare_golden("ascii/demo_slime_" + std::to_string(frames[i]) + ".txt", shown[i]), "");
  }
  EXPECT_NE(shown[0], shown[1]);
  EXPECT_NE(shown[1], shown[2]);
}

TEST_F(DemoTitlePicture, ATapShowsTheClickEffectWhereItLands) {
  const Run r = RunFrames(48, "frame 45 click 60 20\n");
  ASSERT_EQ(r.status, 0) << r.log;
  // Two frames after the press: the ring "(+)" around the tapped cell (column 60, row 20).
  const size_t row_start = [&] {
    size_t at = 0;
    for (int row = 0; row < 20; ++row) at = r.screen.find('\n', at) + 1;
    return at;
  }();
  const std::string row = r.screen.substr(row_start, r.screen.find('\n', row_start) - row_start);
  EXPECT_NE(row.find("(+)"), std::string::npos) << r.screen;
  EXPECT_EQ(r.log.find("读取异常"), std::string::npos) << r.log;
}
