// What a game author sees when a script goes wrong: the packed demo, broken one way per case in
// its development copy of the scripts (kel run --dev reads LuaScripts/), run headless. Each case
// gives the line the log must hold and the exit code: 3 when a script error reached the host,
// so a game's CI fails on it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/demo_package.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using kel::test::run_process;

// The title is up by frame 40; input comes a little later.
constexpr const char* kOpenAbout = "frame 45 key a\n";
constexpr const char* kClickAbout = "frame 45 click 40 15\n";
constexpr const char* kTitle = "LuaScripts/panels/TitlePanel.lua";

struct Case {
  const char* name;
  const char* file;  // the script to change, below the package
  const char* find;  // replaced by `replace`; empty: the file is removed
  const char* replace;
  const char* input;
  int exit_code;
  const char* log_line;
};

const Case kCases[] = {
    {"syntax error", kTitle, "function Init()", "function Init(", "", 3,
     "UIPanel TitlePanel: the set-up of panels/TitlePanel failed: LuaScripts/panels/TitlePanel.lua:15: ')' expected "
     "near '.'"},
    {"runtime error in a button handler", kTitle, "local function open_about()",
     "local function open_about() error('boom in the handler')", kClickAbout, 3,
     "LuaScripts/panels/TitlePanel.lua:10: boom in the handler"},
    {"runtime error every frame", kTitle, "function Update()", "function Update() local broken = nil; broken()", "", 3,
     "times) UIPanel TitlePanel: Update failed: LuaScripts/panels/TitlePanel.lua:35: attempt to call a nil value "
     "(local 'broken')"},
    {"missing module", kTitle, "local K4 = host.K4Engine", "local K4 = host.K4Engine require('no.such.module')", "", 3,
     "module 'no.such.module' not found"},
    {"missing panel script", "LuaScripts/panels/AboutPanel.lua", "", "", kOpenAbout, 3,
     "cannot find the module 'panels/AboutPanel'"},
    {"missing prefab", kTitle, "Open(\"AboutPanel\"", "Open(\"ArtPanel\"", kOpenAbout, 0,
     "not found: bundles/ui/b_panels/ArtPanel.prefab (the bundle 'ui/b_panels' has no asset 'ArtPanel.prefab')"},
    {"misspelt host type", kTitle, "host.engine.Input\n", "host.engine.Inptu\n", "", 3,
     "host.engine has no member 'Inptu'; did you mean 'Input'?"},
    {"misspelt host member", kTitle, "Input.GetKeyDown(Key.R)", "Input.GetKeyDwn(Key.R)", "", 3,
     "engine.Input has no member 'GetKeyDwn'; did you mean 'GetKeyDown'?"},
    {"nothing wrong", kTitle, "", nullptr, "", 0, "TitlePanel: first frame"},
};

TEST(ScriptErrors, EachCaseGivesItsMessageAndExitCode) {
  kel::test::TempDir dir("kel_e2e_script_errors");
  const kel::test::DemoPackage demo = kel::test::PackDemo(dir.path());
  ASSERT_FALSE(demo.package.empty()) << demo.error;
  int n = 0;
  for (const Case& c : kCases) {
    const std::string tag = "case" + std::to_string(++n);
    const fs::path package = dir.path() / tag / "game";
    fs::create_directories(package.parent_path());
    fs::copy(demo.package, package, fs::copy_options::recursive);
    if (c.replace == nullptr) {
      // unchanged
    } else if (*c.find == '\0') {
      ASSERT_TRUE(fs::remove(package / c.file)) << c.name;
    } else {
      std::string text = kel::test::read_file(package / c.file);
      const size_t at = text.find(c.find);
      ASSERT_NE(at, std::string::npos) << c.name << ": the demo script changed; '" << c.find << "' is not in it";
      text.replace(at, std::string(c.find).size(), c.replace);
      dir.write(tag + "/game/" + c.file, text);
    }
    const std::string input = dir.write(tag + "/input.txt", c.input);
    const std::string log = dir / (tag + "/log.txt");
    const auto result =
        run_process({KEL_BINARY, "run", package.string(), "--frontend", "headless", "--fixed-dt", "--frames", "60",
                     "--dev", "--data", dir / (tag + "/data"), "--input", input, "--log", log});
    const std::string text = kel::test::read_file(log);
    const std::string out = result.out + result.err;
    EXPECT_EQ(result.exit_code, c.exit_code) << c.name << "\n" << out;
    EXPECT_NE(text.find(c.log_line), std::string::npos) << c.name << ": no '" << c.log_line << "' in\n" << text;
    if (c.exit_code == 3) {
      EXPECT_NE(out.find("reached the host (see the log above); exit code 3"), std::string::npos) << out;
    }
  }
}

TEST(ScriptErrors, AnEmptyFolderIsNoPackage) {
  kel::test::TempDir dir("kel_e2e_empty_folder");
  const auto result = run_process({KEL_BINARY, "run", dir.str(), "--frontend", "headless", "--frames", "5"});
  EXPECT_EQ(result.exit_code, 2);
  EXPECT_NE(result.err.find("no Scenes/Entrance.scene (is this a packed package?"), std::string::npos) << result.err;
}

}  // namespace
