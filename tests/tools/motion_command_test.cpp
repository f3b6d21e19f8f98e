// kel motion as a user runs it: build, info and show through the real binary, and the errors a
// user sees.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "support/temp_package.h"

namespace {

// code is the exit status, or -1 when the process did not exit by itself.
struct Result {
  int code;
  std::string out;
  std::string err;
};

Result Kel(const kel::test::TempPackage& dir, const std::string& args) {
  const std::string out = dir.file("stdout.txt"), err = dir.file("stderr.txt");
  const std::string command =
      "cd '" + dir.path() + "' && '" + KEL_BINARY + "' " + args + " >'" + out + "' 2>'" + err + "' </dev/null";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.read("stdout.txt"), dir.read("stderr.txt")};
}

const char* const kArt = R"(color r FF0000
clip Idle delay=120 pivot=1,0
frame
|/\|
:rr:
frame event={"action":0}
|\/|
clip Atk
frame delay=40
|>>>|
)";

}  // namespace

TEST(MotionCommand, BuildsAndListsAMotion) {
  kel::test::TempPackage dir;
  dir.write("slime.txt", kArt);
  const Result built = Kel(dir, "motion build slime.txt -o slime.bytes");
  ASSERT_EQ(built.code, 0) << built.err;
  EXPECT_NE(built.err.find("wrote slime.bytes (2 clips, 3 frames"), std::string::npos) << built.err;
  EXPECT_FALSE(dir.exists("slime.bytes.tmp"));

  const Result info = Kel(dir, "motion info slime.bytes");
  ASSERT_EQ(info.code, 0) << info.err;
  // 240 ms is two frames that inherit the clip's 120, and 4 glyphs are two per frame. Names and
  // frame counts are padded to line up, and a count of one takes the singular.
  EXPECT_EQ(info.out,
            "slime.bytes: 2 clips\n"
            "  0  Idle  2 frames  2x1 cells  240 ms  4 glyphs  1 event\n"
            "  1  Atk   1 frame   3x1 cells  40 ms  3 glyphs  0 events\n");
}

TEST(MotionCommand, ShowPrintsArtTextThatBuildsTheSameFile) {
  kel::test::TempPackage dir;
  dir.write("slime.txt", kArt);
  ASSERT_EQ(Kel(dir, "motion build slime.txt -o slime.bytes").code, 0);
  const Result shown = Kel(dir, "motion show slime.bytes");
  ASSERT_EQ(shown.code, 0) << shown.err;
  // The source's key 'r' comes back as 'a': the printer picks its own keys. The clip's delay and
  // pivot are printed on the frame.
  EXPECT_NE(shown.out.find("clip Idle\nframe delay=120 pivot=1,0\n|/\\|\n:aa:\n"), std::string::npos) << shown.out;
  dir.write("again.txt", shown.out);
  ASSERT_EQ(Kel(dir, "motion build again.txt -o again.bytes").code, 0);
  // Equal bytes show that the new keys and the moved attributes lose nothing.
  EXPECT_EQ(dir.read("again.bytes"), dir.read("slime.bytes"));

  const Result one = Kel(dir, "motion show slime.bytes --clip Atk");
  ASSERT_EQ(one.code, 0);
  EXPECT_EQ(one.out.find("clip Idle"), std::string::npos);
  EXPECT_NE(one.out.find("clip Atk\nframe delay=40 pivot=0,0\n|>>>|\n"), std::string::npos) << one.out;
  const Result none = Kel(dir, "motion show slime.bytes --clip Walk");
  // A clip name that is not in the file gives exit code 1, like a file that cannot be opened; the
  // command line mistakes tested below give 2.
  EXPECT_EQ(none.code, 1);
  EXPECT_NE(none.err.find("no clip named 'Walk'"), std::string::npos);
}

TEST(MotionCommand, ErrorsNameTheFileLineAndColumnAndWriteNothing) {
  kel::test::TempPackage dir;
  dir.write("bad.txt", "clip A\nframe\n|ab|\n:ax:\n");
  const Result bad = Kel(dir, "motion build bad.txt -o bad.bytes");
  EXPECT_EQ(bad.code, 1);
  // The whole of stderr is compared here, so the prefix with file, line and column and the closing
  // hint are both fixed by this test.
  EXPECT_EQ(bad.err,
            "kel motion: bad.txt:4:2: the colour key 'a' is not declared (declare it above with 'color a RRGGBB')\n");
  EXPECT_FALSE(dir.exists("bad.bytes"));

  // bad.txt holds a syntax error that gives code 1 by itself, so the option cases that name it and
  // expect 2 also show that option mistakes are reported ahead of errors in the source.
  const struct {
    const char* args;
    int code;
    const char* message;
  } cases[] = {
      {"motion", 2, "a subcommand is needed"},
      {"motion paint x", 2, "unknown subcommand 'paint'"},
      {"motion build", 2, "at least one SOURCE"},
      {"motion build bad.txt", 2, "needs -o"},
      {"motion build --delay soon bad.txt -o x.bytes", 2, "--delay needs a whole number"},
      {"motion build --pivot 3 bad.txt -o x.bytes", 2, "--pivot needs X,Y"},
      {"motion build missing.txt -o x.bytes", 1, "missing.txt: cannot open the file"},
      {"motion info", 2, "info takes one"},
      {"motion show --frames", 2, "--frames needs"},
      {"motion info missing.bytes", 1, "missing.bytes: cannot open the file"},
  };
  for (const auto& c : cases) {
    const Result r = Kel(dir, c.args);
    EXPECT_EQ(r.code, c.code) << c.args;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
  }
}

TEST(MotionCommand, DamagedMotionFilesAreRefused) {
  kel::test::TempPackage dir;
  dir.write("slime.txt", kArt);
  ASSERT_EQ(Kel(dir, "motion build slime.txt -o slime.bytes").code, 0);
  const std::string bytes = dir.read("slime.bytes");
  // One file loses its tail, the other keeps its length but has a broken offset; both subcommands
  // must notice either before they print anything.
  dir.write("cut.bytes", bytes.substr(0, bytes.size() - 7));
  std::string flipped = bytes;
  flipped[2] = static_cast<char>(0x7F);  // the root offset now points far outside the file
  dir.write("flipped.bytes", flipped);
  for (const char* file : {"cut.bytes", "flipped.bytes"}) {
    for (const char* sub : {"info", "show"}) {
      const Result r = Kel(dir, std::string("motion ") + sub + " " + file);
      EXPECT_EQ(r.code, 1) << sub << " " << file;
      EXPECT_NE(r.err.find(std::string(file) + ": not a motion file"), std::string::npos) << r.err;
      EXPECT_TRUE(r.out.empty());
    }
  }
}
