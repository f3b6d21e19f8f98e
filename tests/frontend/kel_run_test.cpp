// kel run end to end: a fixture package run headless on a fixed time step with a scripted click,
// its screen compared with a golden file; and the errors a user gets for a bad package or option.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "support/golden.h"
#include "support/process.h"
#include "support/temp_package.h"

namespace {

namespace fs = std::filesystem;
using kel::test::run_process;

// Runs the kel binary as a child process and judges it from outside, by exit code, printed text
// and the files it leaves. kel() puts the binary in front of the arguments, run_process() runs the
// command, and slurp() reads back screenshots and logs from a scratch folder. A good run exits
// with 0, a refused package or option with 2. Every test starts processes of its own, so what one
// run passes to a later check is in its files and output.
const std::string kPackage = std::string(KEL_TEST_FIXTURES) + "/frontend/package";
// Also used below as a path that exists but is not a folder.
const std::string kClick = std::string(KEL_TEST_FIXTURES) + "/frontend/click.input";

std::string slurp(const std::string& path) {
  // Binary mode keeps the bytes as written, for the PNG too. A file that cannot be opened reads as
  // an empty string, so it shows up as a failed search and not as an error here.
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

std::vector<std::string> kel(std::vector<std::string> args) {
  args.insert(args.begin(), KEL_BINARY);
  return args;
}

TEST(KelRun, AScriptedClickReachesTheToggleAndTheScreenMatchesTheGolden) {
  kel::test::TempPackage out;  // a scratch folder
  const std::string shot = out.file("screen.txt");
  const std::string log = out.file("run.log");
  // A fixed time step and a fixed frame count make the screen repeatable, which the golden
  // comparison depends on.
  auto r = run_process(kel({"run", kPackage, "--frontend", "headless", "--fixed-dt", "--frames", "60", "--size",
                            "50x14", "--input", kClick, "--screenshot", shot, "--log", log}));
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string screen = slurp(shot);
  // compare_golden() returns an empty string for a match, so on failure gtest prints whatever text
  // it returned.
  EXPECT_EQ(kel::test::compare_golden("frontend/run_click.txt", screen), "");
  EXPECT_NE(screen.find("[x] Sound"), std::string::npos);  // the toggle's click handler ran
  EXPECT_NE(slurp(log).find("kel run: opened the scene 'Entrance'"), std::string::npos);

  // Without the click the box stays empty; nothing else on the screen differs.
  auto idle = run_process(kel({"run", kPackage, "--frontend", "headless", "--fixed-dt", "--frames", "60", "--size",
                               "50x14", "--screenshot", out.file("idle.txt")}));
  ASSERT_EQ(idle.exit_code, 0) << idle.err;
  std::string unclicked = slurp(out.file("idle.txt"));
  // Has to hold before the replace: with npos as the position, replace() would throw.
  ASSERT_NE(unclicked.find("[ ] Sound"), std::string::npos);
  // Both labels are 9 characters long, so the swap shifts nothing and the whole screens can be
  // compared.
  unclicked.replace(unclicked.find("[ ] Sound"), 9, "[x] Sound");
  EXPECT_EQ(unclicked, screen);

  // The same run as a picture.
  auto png = run_process(kel({"run", kPackage, "--fixed-dt", "--frames", "2", "--screenshot", out.file("s.png")}));
  ASSERT_EQ(png.exit_code, 0) << png.err;
  // A PNG file opens with a non-letter byte, followed by the letters P, N, G at offsets 1 to 3.
  EXPECT_EQ(slurp(out.file("s.png")).substr(1, 3), "PNG");
}

TEST(KelRun, TheInputScriptCanEndTheRun) {
  kel::test::TempPackage out;
  out.write("quit.input", "frame 5 quit\n");
  // No --frames here: the script's quit is what has to end this run.
  auto r = run_process(
      kel({"run", kPackage, "--fixed-dt", "--input", out.file("quit.input"), "--log", out.file("run.log")}));
  EXPECT_EQ(r.exit_code, 0) << r.err;
}

// args leaves out the binary, which kel() adds.
struct ErrorCase {
  std::vector<std::string> args;
  const char* message;  // part of the one line printed
};

TEST(KelRun, BadPackagesAndOptionsGiveOneLineAndExitCode2) {
  kel::test::TempPackage empty;
  kel::test::TempPackage broken;
  broken.write("Scenes/Entrance.scene", "{ not json");
  // Valid JSON of the wrong shape, an array, to tell "not a scene" apart from the "not JSON" of
  // the package above.
  kel::test::TempPackage odd;
  odd.write("Scenes/Entrance.scene", "[1, 2]");
  kel::test::TempPackage bad_input;
  bad_input.write("in.txt", "frame 2 key F2\nframe 3 jump 1 2\n");
  const ErrorCase cases[] = {
      {{"run"}, "missing PACKAGE"},
      {{"run", "/nonexistent/game"}, "cannot open package '/nonexistent/game': no such folder"},
      {{"run", kClick}, "not a folder"},
      {{"run", empty.path()}, "no Scenes/Entrance.scene (is this a packed package?"},
      {{"run", broken.path()}, "Scenes/Entrance.scene is not JSON"},
      {{"run", odd.path()}, "Scenes/Entrance.scene is not a scene"},
      {{"run", kPackage, "--bogus"}, "unknown option '--bogus'"},
      {{"run", kPackage, "--frames", "0"}, "--frames needs a whole number from 1"},
      {{"run", kPackage, "--frames"}, "--frames needs a number of frames"},
      {{"run", kPackage, "--frontend", "gpu"}, "--frontend is auto, terminal, headless or window"},
      {{"run", kPackage, "--screenshot", "shot.bmp"}, "--screenshot writes a .txt, .ansi or .png file"},
      {{"run", kPackage, "--size", "80"}, "--size is COLSxROWS"},
      {{"run", kPackage, "--seed", "-3"}, "--seed needs a whole number from 0, not '-3'"},
      {{"run", kPackage, "--seed", "12x"}, "--seed needs a whole number from 0, not '12x'"},
      {{"run", kPackage, "--seed"}, "--seed needs a number"},
      {{"run", kPackage, "--input", bad_input.file("in.txt")}, "in.txt:2: unknown event 'jump'"},
      {{"run", kPackage, "--input", "/nonexistent/in.txt"}, "cannot read '/nonexistent/in.txt'"},
      {{"run", kPackage, "--log", "/nonexistent/dir/x.log"}, "--log"},
      {{"run", kPackage, "other"}, "one PACKAGE only"},
      {{"run", kPackage, "--pace"}, "--pace paces the fixed steps of --fixed-dt; give both"},
  };
  for (const auto& c : cases) {
    auto r = run_process(kel(c.args));
    // The command line joined up, so that a failure says which case it belongs to.
    std::string what;
    for (const auto& a : c.args) what += a + " ";
    EXPECT_EQ(r.exit_code, 2) << what << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << what << "\n" << r.err;
    // Exactly one newline: a second line of output fails, and so does a message without its line
    // end.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << what << "\n" << r.err;
  }
}

TEST(KelRun, TheTerminalFrontendNeedsATerminal) {
  // Standard output is a pipe here.
  auto r = run_process(kel({"run", kPackage, "--frontend", "terminal", "--frames", "1"}));
  // The refusal is an error, not a silent change to another frontend; falling back is left to
  // auto, checked next.
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("--frontend terminal needs a terminal, but standard output is not one"), std::string::npos)
      << r.err;
  // auto picks the headless frontend then.
  auto a = run_process(kel({"run", kPackage, "--frames", "3", "--fixed-dt"}));
  EXPECT_EQ(a.exit_code, 0) << a.err;
  // The headless run leaves standard output empty.
  EXPECT_EQ(a.out, "");
}

TEST(KelRun, HelpDescribesTheOptions) {
  auto r = run_process(kel({"run", "--help"}));
  EXPECT_EQ(r.exit_code, 0);
  // A selection, not the full list: --size and --seed are accepted too but not looked for. The
  // last entry is a line of an input script, so the help must show that format as well.
  for (const char* option : {"--frontend", "--frames", "--fixed-dt", "--data", "--dev", "--screenshot", "--input",
                             "--log", "frame 5 click 10 4"}) {
    // Searched in standard output: help that was asked for is a result, with exit code 0, whereas
    // errors go to standard error.
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  }
}

}  // namespace
