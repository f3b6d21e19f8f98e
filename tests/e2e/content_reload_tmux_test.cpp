// Content reload in a real terminal (tmux): kel new's game run from its source tree with --dev;
// its panel's template is saved with a new button label while the game runs, and the game comes
// back through the entry scene showing it; an art file that does not pack shows the error screen
// and the game goes on after C. Skipped when tmux is not installed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "support/process.h"
#include "support/temp_dir.h"
#include "support/tmux.h"

namespace {

namespace fs = std::filesystem;
using kel::test::Tmux;

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

TEST(ContentReloadInTmux, ASavedPrefabShowsAfterAReEntryAndABrokenArtFileKeepsTheGame) {
  if (!Tmux::installed()) GTEST_SKIP() << "tmux is not installed";
  kel::test::TempDir dir("kel_e2e_content_reload");
  const std::string game = dir / "game";
  ASSERT_EQ(kel::test::run_process({KEL_BINARY, "new", game}).exit_code, 0);

  Tmux tmux(dir / "tmux.sock");
  const std::string command = std::string("'") + KEL_BINARY + "' run '" + game + "' --dev --data '" + (dir / "data") +
                              "' --frontend terminal 2>'" + (dir / "stderr.txt") + "'; echo \"EXIT=$?\"; sleep 600";
  ASSERT_EQ(tmux.run({"new-session", "-d", "-s", "kel", "-x", "100", "-y", "30", "sh", "-c", command}).exit_code, 0);
  ASSERT_TRUE(tmux.wait_for("Click")) << tmux.screen();

  // Saved the way editors save: a new file renamed over the old one.
  const std::string prefab = "game/bundles/ui/b_panels/MainPanel.prefab";
  dir.write(prefab + ".new", replaced(kel::test::read_file(dir / prefab), "Click me", "Press me"));
  fs::rename(dir / (prefab + ".new"), dir / prefab);
  const auto saved = std::chrono::steady_clock::now();
  ASSERT_TRUE(tmux.wait_for("Press")) << tmux.screen() << kel::test::read_file(dir / "stderr.txt");
  const auto took = std::chrono::steady_clock::now() - saved;
  RecordProperty("reload_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));

  const std::string art = "game/art/hello.txt";
  dir.write(art, replaced(kel::test::read_file(dir / art), "frame delay=400", "frame delay=soon"));
  ASSERT_TRUE(tmux.wait_for("content reload after art/hello.txt failed")) << tmux.screen();
  tmux.run({"send-keys", "-t", "kel", "c"});
  ASSERT_TRUE(tmux.wait_for("Clicks: 0")) << tmux.screen();
  EXPECT_NE(tmux.screen().find("Press"), std::string::npos) << tmux.screen();  // the game it had
  tmux.run({"send-keys", "-t", "kel", "q"});
  EXPECT_TRUE(tmux.wait_for("EXIT=0")) << tmux.screen();
}

}  // namespace
