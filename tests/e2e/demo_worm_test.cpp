// The demo's worm panel (G on the title) as a player sees it, headless: the baked model drawn by
// the CPU form of the skinning shader under the panel's texts, its clips switched and paused by
// keys, and Esc back to the title. Golden screens; fixed steps and a fixed
// seed (the looping clip starts at a random frame) make them repeat.
#include <gtest/gtest.h>

#include <string>

#include "support/demo_package.h"
#include "support/golden.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using kel::test::run_process;

class DemoWorm : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new kel::test::TempDir("kel_e2e_worm");
    demo_ = new kel::test::DemoPackage(kel::test::PackDemo(dir_->path()));
  }
  static void TearDownTestSuite() {
    delete demo_;
    delete dir_;
  }
  void SetUp() override { ASSERT_FALSE(demo_->package.empty()) << demo_->error; }

  // Runs the demo headless for `frames` frames with `input`; the screen written to `shot`.
  static void run(const std::string& name, const std::string& input, int frames, const std::string& shot) {
    const std::string input_file = dir_->write(name + "_input.txt", input);
    const auto r =
        run_process({KEL_BINARY, "run", demo_->package, "--frontend", "headless", "--fixed-dt", "--frames",
                     std::to_string(frames), "--audio", "null", "--seed", "7", "--data",
                     (dir_->path() / (name + "_data")).string(), "--screenshot", shot, "--input", input_file});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  }
  static inline kel::test::TempDir* dir_ = nullptr;
  static inline kel::test::DemoPackage* demo_ = nullptr;
};

TEST_F(DemoWorm, TheWormWigglesUnderThePanel) {
  const std::string png = (dir_->path() / "worm.png").string();
  run("wiggle", "frame 40 key g\n", 70, png);
  EXPECT_EQ(kel::test::compare_golden_png("e2e/demo_worm.png", png), "");
}

TEST_F(DemoWorm, KeysHopAndPauseAndEscGoesBackToTheTitle) {
  const std::string paused = (dir_->path() / "paused.txt").string();
  // H at 50 starts the hop; P at 55 pauses it five frames in, and it holds there.
  run("paused", "frame 40 key g\nframe 50 key h\nframe 55 key p\n", 70, paused);
  EXPECT_EQ(kel::test::compare_golden("e2e/demo_worm_paused.txt", kel::test::read_file(paused)), "");
  const std::string back = (dir_->path() / "back.txt").string();
  run("back", "frame 40 key g\nframe 50 key Escape\n", 60, back);
  const std::string title = kel::test::read_file(back);
  EXPECT_NE(title.find("Enter: log in"), std::string::npos) << title;
  EXPECT_EQ(title.find("H: hop"), std::string::npos) << title;
}

}  // namespace
