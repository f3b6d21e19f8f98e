// Script errors in a real terminal (tmux): the packed demo, broken in its development copy of the
// scripts, run with --dev. A syntax error brings up the error screen with the file and line, and
// Q or Ctrl-Q quits from it; Ctrl-Q also stops a script stuck in a loop; print() goes to the log,
// never onto the screen. Skipped when tmux is not installed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "support/demo_package.h"
#include "support/process.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace {

namespace fs = std::filesystem;
using kel::test::Tmux;

constexpr const char* kTitle = "LuaScripts/panels/TitlePanel.lua";

class ScriptErrorsInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Tmux::installed()) GTEST_SKIP() << "tmux is not installed";
    demo = kel::test::PackDemo(dir.path());
    ASSERT_FALSE(demo.package.empty()) << demo.error;
  }
  // A copy of the demo with `find` replaced by `replace` in the title panel's script.
  std::string broken(const std::string& tag, const std::string& find, const std::string& replace) {
    const fs::path package = dir.path() / tag;
    fs::copy(demo.package, package, fs::copy_options::recursive);
    std::string text = kel::test::read_file(package / kTitle);
    const size_t at = text.find(find);
    EXPECT_NE(at, std::string::npos) << "the demo's title script changed; '" << find << "' is not in it";
    if (at != std::string::npos) text.replace(at, find.size(), replace);
    dir.write(tag + "/" + kTitle, text);
    return package.string();
  }
  // Runs kel on `package` in a fresh pane; the shell then prints kel's exit code.
  void start(Tmux& tmux, const std::string& package) {
    const std::string command = std::string("'") + KEL_BINARY + "' run '" + package + "' --dev --data '" +
                                (dir / "data") + "' --frontend terminal 2>'" + (dir / "stderr.txt") +
                                "'; echo \"EXIT=$?\"; sleep 600";
    auto started = tmux.run({"new-session", "-d", "-s", "kel", "-x", "100", "-y", "30", "sh", "-c", command});
    ASSERT_EQ(started.exit_code, 0) << started.err;
  }

  kel::test::TempDir dir{"kel_e2e_errors_tmux"};
  kel::test::DemoPackage demo;
};

TEST_F(ScriptErrorsInTmux, ASyntaxErrorShowsTheErrorScreenAndQOrCtrlQQuits) {
  const std::string package = broken("syntax", "function Init()", "function Init(");
  for (const char* quit : {"q", "C-q"}) {
    Tmux tmux(dir / (std::string("tmux-") + (quit[0] == 'q' ? "q" : "ctrl-q") + ".sock"));
    start(tmux, package);
    ASSERT_TRUE(tmux.wait_for("C continue   R reload the game   Q quit")) << tmux.screen();
    const std::string shown = tmux.screen();
    EXPECT_NE(shown.find("at LuaScripts/panels/TitlePanel.lua:15"), std::string::npos) << shown;
    EXPECT_NE(shown.find("')' expected near '.'"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Traceback"), std::string::npos) << shown;
    tmux.run({"send-keys", "-t", "kel", quit});
    EXPECT_TRUE(tmux.wait_for("EXIT=0")) << quit << ": " << tmux.screen();
  }
}

TEST_F(ScriptErrorsInTmux, CtrlQStopsAStuckScriptAndPrintNeverReachesTheScreen) {
  const std::string package = broken("stuck", "function Update()",
                                     "print('PRINTED-BY-THE-SCRIPT')\nlocal spins = 0\nfunction Update()\n"
                                     "  spins = spins + 1\n  if spins == 3 then while true do end end");
  Tmux tmux(dir / "tmux-stuck.sock");
  start(tmux, package);
  ASSERT_TRUE(tmux.wait_for("a text adventure drawn in glyphs")) << tmux.screen();
  EXPECT_EQ(tmux.screen().find("PRINTED-BY-THE-SCRIPT"), std::string::npos) << tmux.screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // well into the endless loop
  tmux.run({"send-keys", "-t", "kel", "C-q"});
  ASSERT_TRUE(tmux.wait_for("EXIT=0")) << tmux.screen();
  const std::string stderr_text = kel::test::read_file(dir / "stderr.txt");
  EXPECT_NE(stderr_text.find("interrupted: the host was asked to quit (Ctrl-C or Ctrl-Q)"), std::string::npos)
      << stderr_text;
}

}  // namespace
