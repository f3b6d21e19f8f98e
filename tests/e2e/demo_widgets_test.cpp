// The demo's widgets panel (W on the title) as a player sees it: text typed into its entries (the PIN masked) and
// its recycling list scrolled by the wheel to the end, headless against a golden screen and in a
// real terminal under tmux (skipped when tmux is not installed).
#include <gtest/gtest.h>

#include <string>

#include "support/demo_package.h"
#include "support/golden.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace {

using kel::test::run_process;

class DemoWidgets : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new kel::test::TempDir("kel_e2e_widgets");
    demo_ = new kel::test::DemoPackage(kel::test::PackDemo(dir_->path()));
  }
  static void TearDownTestSuite() {
    delete demo_;
    delete dir_;
  }
  void SetUp() override { ASSERT_FALSE(demo_->package.empty()) << demo_->error; }
  static inline kel::test::TempDir* dir_ = nullptr;
  static inline kel::test::DemoPackage* demo_ = nullptr;
};

// S on the title; a click on the name entry (column 35, row 5) and typing with one correction;
// the PIN entry (row 7); a click on the list takes the keys away; the wheel turned down past the
// end of the list, which stops at its last rows.
constexpr const char* kShopInput = R"(frame 40 key w
frame 50 click 35 5
frame 52 text Ada Lovelace
frame 53 key Left
frame 53 key Backspace
frame 54 key Return
frame 56 click 35 7
frame 58 text 12345
frame 59 click 20 16
)";

TEST_F(DemoWidgets, TypedTextAndTheListScrolledPastItsEnd) {
  std::string input = kShopInput;
  for (int f = 60; f < 76; ++f) input += "frame " + std::to_string(f) + " scroll 20 16 -1\n";
  const std::string input_file = dir_->write("widgets_input.txt", input);
  const std::string screen = (dir_->path() / "widgets.txt").string();
  const std::string log = (dir_->path() / "widgets_log.txt").string();
  const auto r = run_process({KEL_BINARY, "run", demo_->package, "--frontend", "headless", "--fixed-dt", "--frames",
                              "80", "--audio", "null", "--data", (dir_->path() / "data").string(), "--screenshot",
                              screen, "--input", input_file, "--log", log});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  const std::string shown = kel::test::read_file(screen);
  EXPECT_EQ(kel::test::compare_golden("e2e/demo_widgets.txt", shown), "");
  // The PIN is on no screen and in no log line.
  EXPECT_EQ(shown.find("12345"), std::string::npos);
  EXPECT_EQ(kel::test::read_file(log).find("12345"), std::string::npos);
}

TEST_F(DemoWidgets, TypingInARealTerminal) {
  if (!kel::test::Tmux::installed()) GTEST_SKIP() << "tmux is not installed";
  kel::test::Tmux tmux((dir_->path() / "tmux.sock").string());
  const std::string command = std::string("'") + KEL_BINARY + "' run '" + demo_->package +
                              "' --frontend terminal --audio null --data '" + (dir_->path() / "tmux_data").string() +
                              "'; echo \"EXIT=$?\"; sleep 600";
  auto started = tmux.run({"new-session", "-d", "-s", "kel", "-x", "80", "-y", "25", "sh", "-c", command});
  ASSERT_EQ(started.exit_code, 0) << started.err;
  ASSERT_TRUE(tmux.wait_for("W: widgets")) << tmux.screen();
  tmux.run({"send-keys", "-t", "kel", "w"});
  ASSERT_TRUE(tmux.wait_for("type your name")) << tmux.screen();
  // A click on the name entry (column 35, row 5 from 0), then keys as a person types them.
  tmux.run({"send-keys", "-t", "kel", "-l", "\x1b[<0;36;6M\x1b[<0;36;6m"});
  tmux.run({"send-keys", "-t", "kel", "-l", "Grace H\xC3\xB6pperr"});
  tmux.run({"send-keys", "-t", "kel", "BSpace", "Home", "Right", "Delete", "Enter"});
  EXPECT_TRUE(tmux.wait_for("Hello, Gace H\xC3\xB6pper")) << tmux.screen();
  // Letters typed into the entry were no commands for the title behind it (r, q).
  tmux.run({"send-keys", "-t", "kel", "-l", "\x1b[<0;36;8M\x1b[<0;36;8m"});
  tmux.run({"send-keys", "-t", "kel", "-l", "4711"});
  EXPECT_TRUE(tmux.wait_for("****")) << tmux.screen();
  // The wheel over the list, down to its end.
  for (int i = 0; i < 14; ++i) tmux.run({"send-keys", "-t", "kel", "-l", "\x1b[<65;21;17M"});
  EXPECT_TRUE(tmux.wait_for("torch")) << tmux.screen();
  EXPECT_EQ(tmux.screen().find("4711"), std::string::npos);
  tmux.run({"send-keys", "-t", "kel", "C-q"});
  EXPECT_TRUE(tmux.wait_for("EXIT=0")) << tmux.screen();
}

}  // namespace
