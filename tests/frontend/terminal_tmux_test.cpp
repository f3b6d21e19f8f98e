// kel run in a real terminal: tmux runs it in a pane, the test reads the pane (capture-pane),
// clicks with an SGR mouse report (send-keys) and quits with Ctrl-C, then checks that the
// terminal is back in its normal state. Skipped when tmux is not installed. tmux runs on its own
// server socket in a temporary folder, so nothing of the user's tmux is touched.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <thread>

#include "support/process.h"
#include "support/temp_package.h"
#include "support/tmux.h"

namespace {

using kel::test::run_process;
using kel::test::Tmux;

TEST(KelRunInTmux, TheFixtureShowsAClickLandsAndTheTerminalIsRestored) {
  if (run_process({"sh", "-c", "command -v tmux"}).exit_code != 0) GTEST_SKIP() << "tmux is not installed";
  kel::test::TempPackage scratch;
  Tmux tmux(scratch.file("tmux.sock"));
  const std::string package = std::string(KEL_TEST_FIXTURES) + "/frontend/package";
  // The shell survives the Ctrl-C (its trap) to report kel's exit code and the terminal modes.
  const std::string command = std::string("trap : INT; '") + KEL_BINARY + "' run '" + package +
                              "' --frontend terminal; echo \"EXIT=$?\"; stty -a | tr ' ;' '\\n\\n' | grep -x -e "
                              "icanon -e -icanon -e echo -e -echo | tr '\\n' ' '; echo; sleep 600";
  auto started = tmux.run({"new-session", "-d", "-s", "kel", "-x", "50", "-y", "14", "sh", "-c", command});
  ASSERT_EQ(started.exit_code, 0) << started.err;

  ASSERT_TRUE(tmux.wait_for("kel screen test")) << tmux.screen();
  EXPECT_NE(tmux.screen().find("[ ] Sound"), std::string::npos);
  // The alternate screen, mouse reports in SGR form, no cursor.
  EXPECT_EQ(tmux.flags("#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag} #{cursor_flag}"), "1 1 1 0\n");

  // A click on the toggle (column 25, row 5 from 0: "26;6" in the report's terms).
  tmux.run({"send-keys", "-t", "kel", "-l", "\x1b[<0;26;6M\x1b[<0;26;6m"});
  EXPECT_TRUE(tmux.wait_for("[x] Sound")) << tmux.screen();

  tmux.run({"send-keys", "-t", "kel", "C-c"});
  ASSERT_TRUE(tmux.wait_for("EXIT=130")) << tmux.screen();
  // The shell prints the terminal's modes right after the exit code: wait for that line too.
  EXPECT_TRUE(tmux.wait_for("icanon echo")) << "cooked mode again: " << tmux.screen();
  const std::string after = tmux.screen();
  EXPECT_EQ(after.find("kel screen test"), std::string::npos) << after;  // back on the normal screen
  EXPECT_EQ(tmux.flags("#{alternate_on} #{mouse_any_flag} #{mouse_sgr_flag} #{cursor_flag}"), "0 0 0 1\n");
}

TEST(KelRunInTmux, CtrlZStopsTheGameFgRedrawsItAndCtrlQQuits) {
  if (run_process({"sh", "-c", "command -v tmux"}).exit_code != 0) GTEST_SKIP() << "tmux is not installed";
  kel::test::TempPackage scratch;
  Tmux tmux(scratch.file("tmux.sock"));
  const std::string package = std::string(KEL_TEST_FIXTURES) + "/frontend/package";
  // An interactive shell, for job control: Ctrl-Z stops the job and fg brings it back.
  auto started =
      tmux.run({"new-session", "-d", "-s", "kel", "-x", "50", "-y", "14", "bash", "--norc", "--noprofile", "-i"});
  ASSERT_EQ(started.exit_code, 0) << started.err;
  tmux.run({"send-keys", "-t", "kel", "-l",
            "PS1='ready> '; '" + std::string(KEL_BINARY) + "' run '" + package + "' --frontend terminal\n"});
  ASSERT_TRUE(tmux.wait_for("kel screen test")) << tmux.screen();
  const std::string tty = tmux.flags("#{pane_tty}");
  auto kel_state = [&] {
    // The state letter of kel's process on the pane's terminal ("T" when stopped).
    auto ps = run_process({"ps", "-t", tty.substr(0, tty.size() - 1), "-o", "stat=,comm="});
    std::istringstream lines(ps.out);
    for (std::string line; std::getline(lines, line);)
      if (line.find("kel") != std::string::npos) return line.substr(0, line.find_first_of(" \t"));
    return std::string("none");
  };

  tmux.run({"send-keys", "-t", "kel", "C-z"});
  ASSERT_TRUE(tmux.wait_for("Stopped")) << tmux.screen();
  EXPECT_EQ(kel_state().substr(0, 1), "T") << "stopped, not spinning";
  EXPECT_EQ(tmux.flags("#{alternate_on} #{mouse_any_flag}"), "0 0\n") << "the terminal is given back meanwhile";

  tmux.run({"send-keys", "-t", "kel", "-l", "fg\n"});
  ASSERT_TRUE(tmux.wait_for("kel screen test")) << "redrawn after fg: " << tmux.screen();
  EXPECT_NE(kel_state().substr(0, 1), "T");
  EXPECT_EQ(tmux.flags("#{alternate_on} #{mouse_any_flag}"), "1 1\n");
  tmux.run({"send-keys", "-t", "kel", "C-q"});  // the host's quit key
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (kel_state() != "none" && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(kel_state(), "none") << "Ctrl-Q quits: " << tmux.screen();
}

#if KEL_HAVE_SDL
// The same with a sound device (SDL's disk driver, which writes what the card would play into a
// file at the card's pace): nothing reaches it while the game is stopped, and it plays on after fg.
TEST(KelRunInTmux, CtrlZHoldsTheSoundDeviceAndFgLetsItPlayOn) {
  if (run_process({"sh", "-c", "command -v tmux"}).exit_code != 0) GTEST_SKIP() << "tmux is not installed";
  kel::test::TempPackage scratch;
  Tmux tmux(scratch.file("tmux.sock"));
  const std::string package = std::string(KEL_TEST_FIXTURES) + "/frontend/package";
  const std::string sound = scratch.file("card.raw");
  auto started =
      tmux.run({"new-session", "-d", "-s", "kel", "-x", "50", "-y", "14", "bash", "--norc", "--noprofile", "-i"});
  ASSERT_EQ(started.exit_code, 0) << started.err;
  tmux.run({"send-keys", "-t", "kel", "-l",
            "PS1='ready> '; SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + sound + "' '" + std::string(KEL_BINARY) +
                "' run '" + package + "' --frontend terminal --audio device\n"});
  ASSERT_TRUE(tmux.wait_for("kel screen test")) << tmux.screen();
  auto size = [&] {
    std::error_code ec;
    const auto n = std::filesystem::file_size(sound, ec);
    return ec ? uintmax_t{0} : n;
  };
  auto grows = [&] {
    const uintmax_t before = size();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (size() == before && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return size() > before;
  };
  ASSERT_TRUE(grows()) << "the device plays: " << tmux.screen();

  tmux.run({"send-keys", "-t", "kel", "C-z"});
  ASSERT_TRUE(tmux.wait_for("Stopped")) << tmux.screen();
  const uintmax_t stopped = size();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(size(), stopped) << "nothing is played while stopped";

  tmux.run({"send-keys", "-t", "kel", "-l", "fg\n"});
  ASSERT_TRUE(tmux.wait_for("kel screen test")) << tmux.screen();
  EXPECT_TRUE(grows()) << "the device plays on after fg";
  tmux.run({"send-keys", "-t", "kel", "C-q"});
  // Keys typed while kel still closes the device would reach it, not the shell: wait for the shell.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (tmux.flags("#{pane_current_command}") != "bash\n" && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Only the shell, back once kel has quit, works this sum out.
  tmux.run({"send-keys", "-t", "kel", "-l", "echo quit-$((40 + 2))\n"});
  EXPECT_TRUE(tmux.wait_for("quit-42")) << tmux.screen();
}
#endif

}  // namespace
