// kel new: the starter game it writes runs from its source tree (kel run FOLDER packs it into its
// cache) and shows its panel, compared with a golden screen; a folder that is not empty is refused
// and left as it was; a second run reuses the cached package.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/golden.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using kel::test::run_process;

TEST(Starter, KelNewWritesAGameThatKelRunShows) {
  kel::test::TempDir dir("kel_e2e_starter");
  const std::string game = dir / "demo2";
  const auto made = run_process({KEL_BINARY, "new", game});
  ASSERT_EQ(made.exit_code, 0) << made.err;
  EXPECT_NE(made.out.find("kel run " + game), std::string::npos) << made.out;

  for (int round = 1; round <= 2; ++round) {
    const std::string screen = dir / ("screen" + std::to_string(round) + ".txt");
    const auto run = run_process({KEL_BINARY, "run", game, "--frontend", "headless", "--fixed-dt", "--frames", "30",
                                  "--data", dir / "data", "--screenshot", screen});
    ASSERT_EQ(run.exit_code, 0) << run.out << run.err;
    // Packed into the cache once; the second run finds it up to date.
    EXPECT_EQ(run.err.find("kel run: packed") != std::string::npos, round == 1) << run.err;
    EXPECT_EQ(kel::test::compare_golden("e2e/starter_screen.txt", kel::test::read_file(screen)), "");
  }
  EXPECT_TRUE(fs::exists(fs::path(game) / ".kel-cache" / "package" / "StreamingAssets" / "AssetsVersion.json"));

  // Not over a folder with files in it.
  const auto again = run_process({KEL_BINARY, "new", game});
  EXPECT_EQ(again.exit_code, 1);
  EXPECT_NE(again.err.find("is not empty"), std::string::npos) << again.err;
  EXPECT_NE(kel::test::read_file(fs::path(game) / "LuaScripts/panels/MainPanel.lua").find("Hello from demo2"),
            std::string::npos);
}

}  // namespace
