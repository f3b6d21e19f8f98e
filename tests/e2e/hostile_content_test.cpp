// A package a content server could send with harm in it, run as a player runs it: the packed demo
// with one hostile change per case, run headless. Each case must end with its message in the log,
// the frames going on to the last one (the title panel logs its 50th frame) and the process ending
// by itself, never by a signal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/demo_package.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using kel::test::run_process;

constexpr const char* kTitle = "LuaScripts/panels/TitlePanel.lua";
constexpr const char* kAppMain = "LuaScripts/entrance/AppMain.lua";
constexpr const char* kAbout = "bundles/ui/b_panels/AboutPanel.prefab";
constexpr const char* kConfig = "Resources/GameConfig.json";
constexpr const char* kStillDrawing = "TitlePanel: frame 50";

// The title panel counts its frames: the log shows whether the frames went on.
const char* const kCountFrames[] = {kTitle, "function LateUpdate()",
                                    "local frames = 0\nfunction LateUpdate()\n  frames = frames + 1\n"
                                    "  if frames == 50 then K4.Log.I('TitlePanel: frame 50') end\n"};

// The reproducing input of a crash: a panel whose objects nest 20,000 deep.
std::string deep_prefab() {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += R"({"name": "n", "children": [)";
  text += "{}";
  for (int i = 0; i < 20000; ++i) text += "]}";
  return text;
}

struct Edit {
  std::string file;  // below the package source
  std::string find;  // replaced by `replace`; empty: `replace` is the whole file
  std::string replace;
};

struct Case {
  const char* name;
  std::vector<Edit> edits;
  std::vector<std::string> args;  // more options of kel run
  int exit_code;
  const char* log_line;
};

std::vector<Case> cases() {
  const Edit count{kCountFrames[0], kCountFrames[1], kCountFrames[2]};
  return {
      {"a prefab nested 20,000 deep",
       {count, {kAbout, "", deep_prefab()}},
       {},
       0,
       "ui/b_panels/AboutPanel.prefab: arrays and objects nested deeper than 256 levels"},
      {"1e400 in a prefab",
       {count, {kAbout, "\"name\": \"AboutPanel\",", "\"name\": \"AboutPanel\", \"hostile\": 1e400,"}},
       {},
       0,
       "ui/b_panels/AboutPanel.prefab: not valid JSON: [json.exception.out_of_range.406] number overflow"},
      // 3e10 fits a float and is drawn, clamped; 1e39 does not and is refused.
      {"a size of 3e10 and a position of 1e39 in a prefab",
       {count, {kAbout, "\"sizeDelta\": [0, 0] },", "\"sizeDelta\": [3e10, 3e10], \"anchoredPosition\": [1e39, 0] },"}},
       {},
       0,
       "field 'anchoredPosition': expected a 3-vector as [x, y, z] of finite numbers, got an array [1e+39,0]"},
      {"while true do end in a panel's Update",
       {count, {kTitle, "function Update()", "function Update()\n  while true do end"}},
       {"--script-budget", "2000000"},
       3,
       "UIPanel TitlePanel: Update failed: LuaScripts/panels/TitlePanel.lua:"},
      {"while true do end in AppMain.Update",
       {count, {kAppMain, "function AppMain:Update()\n", "function AppMain:Update() while true do end\n"}},
       {"--script-budget", "2000000"},
       3,
       "the script ran past its budget of 2000000 instructions"},
      {"allocation without end",
       {count,
        {kTitle, "function Update()",
         "local hog = true\nfunction Update()\n  if hog then\n    hog = false\n    local t = {}\n"
         "    while true do t[#t + 1] = string.rep('x', 4096) .. #t end\n  end"},
        {kConfig, "\"m_GameId\"", "\"m_ScriptMemoryBudgetMB\": 32, \"m_GameId\""}},
       {},
       3,
       "UIPanel TitlePanel: Update failed: not enough memory"},
  };
}

TEST(HostileContent, EachCaseFailsWithItsMessageAndTheFramesGoOn) {
  kel::test::TempDir dir("kel_e2e_hostile");
  const kel::test::DemoPackage demo = kel::test::PackDemo(dir.path());
  ASSERT_FALSE(demo.package.empty()) << demo.error;
  const fs::path source = dir.path() / "demo-source";  // PackDemo's copy, the motions built
  int n = 0;
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    const std::string tag = "case" + std::to_string(++n);
    const fs::path changed = dir.path() / tag / "source";
    fs::create_directories(changed.parent_path());
    fs::copy(source, changed, fs::copy_options::recursive);
    for (const Edit& e : c.edits) {
      std::string text = e.replace;
      if (!e.find.empty()) {
        text = kel::test::read_file((changed / e.file).string());
        const size_t at = text.find(e.find);
        ASSERT_NE(at, std::string::npos) << "the demo changed; '" << e.find << "' is not in " << e.file;
        text.replace(at, e.find.size(), e.replace);
      }
      dir.write(tag + "/source/" + e.file, text);
    }
    const std::string package = dir / (tag + "/game");
    const auto packed = run_process({KEL_BINARY, "pack", changed.string(), "-o", package});
    ASSERT_EQ(packed.exit_code, 0) << packed.out << packed.err;
    // The about panel opens at frame 45, when the title is up.
    const std::string input = dir.write(tag + "/input.txt", "frame 45 key a\n");
    const std::string log = dir / (tag + "/log.txt");
    std::vector<std::string> argv = {KEL_BINARY,   "run",      package, "--frontend", "headless",
                                     "--fixed-dt", "--frames", "100",   "--data",     dir / (tag + "/data"),
                                     "--input",    input,      "--log", log};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto result = run_process(argv);
    const std::string text = kel::test::read_file(log);
    EXPECT_EQ(result.exit_code, c.exit_code) << result.out << result.err;
    EXPECT_NE(text.find(c.log_line), std::string::npos) << "no '" << c.log_line << "' in\n" << text;
    EXPECT_NE(text.find(kStillDrawing), std::string::npos) << "the frames stopped:\n" << text;
  }
}

// A GameConfig that no double can read stops the boot with its reason, as any broken one does.
TEST(HostileContent, AConfigurationWith1e400NamesTheFileAndEnds) {
  kel::test::TempDir dir("kel_e2e_hostile_config");
  const kel::test::DemoPackage demo = kel::test::PackDemo(dir.path());
  ASSERT_FALSE(demo.package.empty()) << demo.error;
  std::string config = kel::test::read_file(demo.package + "/Resources/GameConfig.json");
  config.replace(config.find("\"m_GameId\""), 0, "\"m_DevicePlatform\": 1e400, ");
  dir.write("demo/Resources/GameConfig.json", config);
  const std::string log = dir / "log.txt";
  const auto result = run_process({KEL_BINARY, "run", demo.package, "--frontend", "headless", "--fixed-dt", "--frames",
                                   "30", "--data", dir / "data", "--log", log});
  const std::string text = kel::test::read_file(log) + result.err;
  EXPECT_LT(result.exit_code, 128) << "ended by a signal";
  EXPECT_NE(text.find("Resources/GameConfig: not valid JSON: [json.exception.out_of_range.406] number overflow "
                      "parsing '1e400'"),
            std::string::npos)
      << text;
}

}  // namespace
