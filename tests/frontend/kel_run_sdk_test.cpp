// kel run --sdk FILE.json: a refused sandbox stops the run at start with one line naming the file
// and the member; the demo's sandbox is accepted; in a --dev run F12 shows the platform console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using kel::test::run_process;

const std::string kPackage = std::string(KEL_TEST_FIXTURES) + "/frontend/package";

std::vector<std::string> kel(std::vector<std::string> args) {
  args.insert(args.begin(), KEL_BINARY);
  return args;
}

TEST(KelRunSdk, ARefusedSandboxStopsTheRunNamingTheFileAndTheMember) {
  kel::test::TempDir dir;
  struct Case {
    const char* json;  // nullptr: no such file
    const char* line;  // after "kel run: --sdk FILE: "
  };
  const Case cases[] = {
      {"{\"Pay\": ", "not JSON: "},
      {R"({"GoogleLogin": {"answer": "onSuccess"}})", "member 'GoogleLogin': no such operation"},
      {R"({"Pay": {"answer": "onError", "args": ["p", 5]}})", "member 'Pay.args[1]': expected a text, not 5"},
      {nullptr, "cannot read the file"},
  };
  for (const Case& c : cases) {
    const std::string file = c.json ? dir.write("sdk.json", c.json) : dir / "missing.json";
    auto r =
        run_process(kel({"run", kPackage, "--frontend", "headless", "--fixed-dt", "--frames", "3", "--sdk", file}));
    EXPECT_EQ(r.exit_code, 2) << r.err;
    EXPECT_EQ(r.err.rfind("kel run: --sdk " + file + ": " + c.line, 0), 0u) << r.err;
    EXPECT_EQ(r.err.find("opened the scene"), std::string::npos) << "the run started: " << r.err;
  }
}

TEST(KelRunSdk, TheDemosSandboxIsAcceptedAndTheConsoleShowsWithF12) {
  kel::test::TempDir dir;
  const std::string sandbox = std::string(KEL_SOURCE_DIR) + "/examples/demo/Resources/SdkSandbox.json";
  const std::string input = dir.write("f12.input", "frame 2 key F12\n");
  for (bool f12 : {false, true}) {
    std::vector<std::string> args = {"run", kPackage, "--frontend", "headless", "--fixed-dt",   "--frames",
                                     "4",   "--dev",  "--sdk",      sandbox,    "--screenshot", dir / "screen.txt"};
    if (f12) args.insert(args.end(), {"--input", input});
    auto r = run_process(kel(args));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string screen = kel::test::read_file(dir / "screen.txt");
    EXPECT_EQ(screen.find("opened the scene") != std::string::npos, f12) << screen;
  }
}

}  // namespace
