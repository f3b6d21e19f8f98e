// Live reload in a real terminal (tmux): the packed demo run with --dev, its title panel's script
// replaced by one that counts Space presses; the script is then edited while the game runs, and
// the new code shows within a second with the count kept. Skipped when tmux is not installed.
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

constexpr const char* kPanel = R"lua(
local Input = host.engine.Input
local Key = host.engine.KeyCode
presses = presses or 0
function Init() footer.text = "VERSION-1 presses " .. presses end
function Update()
  if Input.GetKeyDown(Key.Space) then
    presses = presses + 1
    footer.text = "VERSION-1 presses " .. presses
  end
  if Input.GetKeyDown(Key.Q) then host.engine.Application.Quit() end
end
)lua";

TEST(LiveReloadInTmux, AnEditedPanelScriptShowsAtOnceWithItsStateKept) {
  if (!Tmux::installed()) GTEST_SKIP() << "tmux is not installed";
  kel::test::TempDir dir("kel_e2e_live_reload");
  const kel::test::DemoPackage demo = kel::test::PackDemo(dir.path());
  ASSERT_FALSE(demo.package.empty()) << demo.error;
  const std::string script = "LuaScripts/panels/TitlePanel.lua";
  fs::copy(demo.package, dir.path() / "game", fs::copy_options::recursive);
  dir.write("game/" + script, kPanel);

  Tmux tmux(dir / "tmux.sock");
  const std::string command = std::string("'") + KEL_BINARY + "' run '" + (dir / "game") + "' --dev --data '" +
                              (dir / "data") + "' --frontend terminal 2>'" + (dir / "stderr.txt") +
                              "'; echo \"EXIT=$?\"; sleep 600";
  ASSERT_EQ(tmux.run({"new-session", "-d", "-s", "kel", "-x", "100", "-y", "30", "sh", "-c", command}).exit_code, 0);
  ASSERT_TRUE(tmux.wait_for("VERSION-1 presses 0")) << tmux.screen();
  tmux.run({"send-keys", "-t", "kel", "Space"});
  ASSERT_TRUE(tmux.wait_for("VERSION-1 presses 1")) << tmux.screen();
  tmux.run({"send-keys", "-t", "kel", "Space"});
  ASSERT_TRUE(tmux.wait_for("VERSION-1 presses 2")) << tmux.screen();

  // Saved the way editors save: a new file renamed over the old one.
  std::string v2 = kPanel;
  for (size_t at; (at = v2.find("VERSION-1")) != std::string::npos;) v2.replace(at, 9, "VERSION-2");
  v2 += "function OnReload() footer.text = \"VERSION-2 presses \" .. presses end\n";
  dir.write("game/" + script + ".new", v2);
  fs::rename(dir / ("game/" + script + ".new"), dir / ("game/" + script));
  const auto saved = std::chrono::steady_clock::now();
  ASSERT_TRUE(tmux.wait_for("VERSION-2 presses 2")) << tmux.screen();
  const auto took = std::chrono::steady_clock::now() - saved;
  RecordProperty("reload_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  // The new Update counts on from the kept state.
  tmux.run({"send-keys", "-t", "kel", "Space"});
  ASSERT_TRUE(tmux.wait_for("VERSION-2 presses 3")) << tmux.screen();

  // A broken save shows the error screen; the old code goes on after C.
  dir.write("game/" + script, "function Update(\n");
  ASSERT_TRUE(tmux.wait_for("live reload of LuaScripts/panels/TitlePanel.lua failed")) << tmux.screen();
  tmux.run({"send-keys", "-t", "kel", "c"});
  tmux.run({"send-keys", "-t", "kel", "Space"});
  ASSERT_TRUE(tmux.wait_for("VERSION-2 presses 4")) << tmux.screen();
  tmux.run({"send-keys", "-t", "kel", "q"});
  EXPECT_TRUE(tmux.wait_for("EXIT=0")) << tmux.screen();
}

}  // namespace
