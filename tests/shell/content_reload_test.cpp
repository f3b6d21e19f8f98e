// Content reload of a development run from source: the starter game runs on the headless
// frontend on a manual clock, with the source tree watched; a saved prefab, art or language file re-packs
// the package and the game re-enters with the new content; a file that does not pack shows the
// failure and the old game goes on, and the fixed file then reloads.
#include "shell/setup/content_reload.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/object/clock.h"
#include "engine/object/runtime.h"
#include "engine/scene/scene_manager.h"
#include "frontend/headless_frontend.h"
#include "frontend/screenshot.h"
#include "i18n/language_helper.h"
#include "pack/staged_pack.h"
#include "shell/setup/host_setup.h"
#include "starter/starter.h"
#include "support/boot_game.h"
#include "support/temp_dir.h"

namespace {

using kel::setup::IsContentChange;

struct ChangeCase {
  const char* file;
  bool content;
};

TEST(ContentReload, ContentIsEveryFileButScriptsAndEditorsLeftovers) {
  const ChangeCase cases[] = {
      {"bundles/ui/b_panels/MainPanel.prefab", true},
      {"art/hello.txt", true},
      {"lang/en_US.tsv", true},
      {"Resources/GameConfig.json", true},
      {"bundles/Entrance/assets/k4_entrance_entrance.lua.txt", true},  // the entry script runs once per boot
      {"LuaScripts/panels/MainPanel.lua", false},                      // the live reload keeps state
      {"LuaScripts/data/levels.json", false},
      {"art/.hello.txt.swp", false},
      {"art/hello.txt~", false},
      {"art/4913", false},
      {".git/index", false},
      {"bundles/.hidden/x.prefab", false},
      {"kel.d.lua", false},  // files at the root are not packed
      {"README.md", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsContentChange(c.file), c.content) << c.file;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// The starter game packed from its source tree and run as kel run SOURCE --dev runs it.
class DevRun {
 public:
  explicit DevRun(void (*setup)(DevRun&) = nullptr) {
    kel::starter::write_starter(source());
    if (setup) setup(*this);
    EXPECT_EQ(repack(), "");
    kel::test::HostRuntime::ResetHostState();
    LanguageHelper::ResetForTests();
    auto& app = rt_.application();
    app.set_package(dir_ / "package");
    app.persistentDataPath = dir_ / "data";
    app.developmentRun = true;
    app.sourcePath = source();
    app.targetFrameRate = 30;
    rt_.set_frontend(&screen_);
    kel::setup::PrepareHost(rt_);
    kel::setup::InstallContentReload(rt_, source(), [this] { return repack(); });
    EXPECT_TRUE(engine::scene_manager(rt_).LoadScene("Entrance"));
  }
  ~DevRun() {
    rt_.set_frontend(nullptr);
    kel::test::HostRuntime::ResetHostState();
    LanguageHelper::ResetForTests();
  }

  std::string source() const { return dir_ / "game"; }
  std::string repack() const {
    try {
      kel::pack::PackOptions options;
      options.source = source();
      options.output = dir_ / "package";
      options.check_scripts = false;
      kel::pack::pack_replacing(options);
      return "";
    } catch (const std::exception& e) {
      return e.what();
    }
  }
  // Saves a source file the way editors do: a new file renamed over the old one.
  void save(const std::string& relative, const std::string& text) const {
    dir_.write("staging.tmp", text);
    std::filesystem::create_directories(std::filesystem::path(dir_ / ("game/" + relative)).parent_path());
    std::filesystem::rename(dir_ / "staging.tmp", dir_ / ("game/" + relative));
  }
  std::string read(const std::string& relative) const { return kel::test::read_file(dir_ / ("game/" + relative)); }

  std::string screen() const { return kel::frontend::to_text(screen_.frame()); }
  // Steps frames until the screen shows `text`; false after `frames` frames without it.
  bool step_until_shown(const std::string& text, int frames = 120) {
    for (int i = 0; i < frames; ++i) {
      rt_.step(1.0 / 30);
      if (screen().find(text) != std::string::npos) return true;
    }
    return false;
  }
  void step(int frames) {
    for (int i = 0; i < frames; ++i) rt_.step(1.0 / 30);
  }
  engine::Runtime& rt() { return rt_; }

 private:
  kel::test::TempDir dir_{"kel_content_reload"};
  engine::ManualClock clock_;
  engine::Runtime rt_{clock_};
  kel::frontend::HeadlessFrontend screen_{{80, 25}};
};

struct EditCase {
  const char* file;
  const char* before;  // on screen before the edit, gone after it
  const char* after;
  void (*setup)(DevRun& run);  // before the game starts; may be null
};

// The button's label from a language table instead of the template.
void label_from_language_table(DevRun& run) {
  const std::string prefab = "bundles/ui/b_panels/MainPanel.prefab";
  const std::string label =
      R"("text": "Click me", "alignment": "MiddleCenter", "color": "#FFFFFF", "raycastTarget": false })";
  run.save(prefab, replaced(run.read(prefab), label,
                            replaced(label, "Click me", "?") +
                                R"(, { "type": "TextBindLanguage", "m_LanguageKey": "button" })"));
  run.save("lang/texts.tsv", "key\ten_US\tzh_CN\nbutton\tClick me\tClick me\n");
}

TEST(ContentReload, ASavedPrefabArtOrLanguageFileShowsAfterARepackAndAReEntry) {
  const EditCase cases[] = {
      {"bundles/ui/b_panels/MainPanel.prefab", "Click me", "Press me", nullptr},
      {"art/hello.txt", "( o o )", "( x x )", nullptr},
      {"lang/texts.tsv", "Click me", "Press me", &label_from_language_table},
  };
  for (const auto& c : cases) {
    DevRun run(c.setup);
    ASSERT_TRUE(run.step_until_shown(c.before)) << run.screen();
    run.save(c.file, replaced(run.read(c.file), c.before, c.after));
    ASSERT_TRUE(run.step_until_shown(c.after)) << c.file << ":\n" << run.screen();
    EXPECT_EQ(run.screen().find(c.before), std::string::npos) << c.file << ":\n" << run.screen();
    EXPECT_EQ(run.rt().latest_failure(), nullptr) << run.rt().latest_failure()->line;
  }
}

TEST(ContentReload, AFileThatDoesNotPackShowsTheFailureAndTheOldGameGoesOn) {
  DevRun run;
  ASSERT_TRUE(run.step_until_shown("( o o )")) << run.screen();
  const std::string art = run.read("art/hello.txt");
  run.save("art/hello.txt", replaced(art, "frame delay=400", "frame delay=soon"));
  run.step(30);
  ASSERT_NE(run.rt().latest_failure(), nullptr);
  EXPECT_NE(run.rt().latest_failure()->line.find("content reload after art/hello.txt failed (the old game goes on)"),
            std::string::npos)
      << run.rt().latest_failure()->line;
  // The old package and the running game are untouched.
  EXPECT_NE(run.screen().find("( o o )"), std::string::npos) << run.screen();
  EXPECT_NE(run.screen().find("Click me"), std::string::npos) << run.screen();
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(run.source()).parent_path() / "package" /
                                      "StreamingAssets" / "AssetsVersion.json"));

  run.save("art/hello.txt", replaced(art, "( o o )", "( x x )"));
  EXPECT_TRUE(run.step_until_shown("( x x )")) << run.screen();
}

}  // namespace
