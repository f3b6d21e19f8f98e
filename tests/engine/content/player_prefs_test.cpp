// Stored preferences: typed values, saved atomically, a corrupt file reported and kept.
#include "engine/content/player_prefs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "support/temp_package.h"

namespace {

using engine::PlayerPrefs;

// Drives PlayerPrefs against a real temporary folder, so that the file on disk is checked as well
// as the values in memory. A typical test sets values through one PlayerPrefs object, saves, and
// reads them back through a second one built on the same folder. Two tests reach the preferences
// through a Runtime instead, to see what quitting saves. LogCapture collects the messages that
// refused or failed operations leave.
struct PrefsFixture : ::testing::Test {
  kel::test::TempPackage dir;
  std::string file() const { return dir.file(PlayerPrefs::kFileName); }
};

TEST_F(PrefsFixture, ValuesKeepTheirKindAcrossASave) {
  {
    PlayerPrefs prefs(dir.path());
    prefs.SetInt("KelGame.LanguageType", 3);
    prefs.SetFloat("volume", 0.1f);
    // A float without a fraction is the hard case: stored as a plain 2 it could come back as an
    // int. GetInt("whole", -1) giving -1 below shows that its kind survived.
    prefs.SetFloat("whole", 2.0f);
    // The quotes inside the value must be escaped in the JSON text, or the stored string would end
    // early.
    prefs.SetString("name", "Ada \"the\" 1st");
    prefs.SetInt("gone", 1);
    prefs.DeleteKey("gone");
    EXPECT_TRUE(prefs.Save());
  }
  PlayerPrefs prefs(dir.path());
  EXPECT_EQ(prefs.GetInt("KelGame.LanguageType", -1), 3);
  EXPECT_FLOAT_EQ(prefs.GetFloat("volume"), 0.1f);
  EXPECT_FLOAT_EQ(prefs.GetFloat("whole"), 2.0f);
  EXPECT_EQ(prefs.GetString("name"), "Ada \"the\" 1st");
  EXPECT_FALSE(prefs.HasKey("gone"));
  // Another kind of value, or none, reads as the fallback.
  EXPECT_EQ(prefs.GetInt("volume", -1), -1);
  EXPECT_EQ(prefs.GetInt("whole", -1), -1);
  EXPECT_FLOAT_EQ(prefs.GetFloat("KelGame.LanguageType", -1), -1);
  EXPECT_EQ(prefs.GetString("KelGame.LanguageType", "none"), "none");
  EXPECT_EQ(prefs.GetInt("absent", -1), -1);
  prefs.DeleteAll();
  EXPECT_FALSE(prefs.HasKey("name"));
}

// Tells files apart where the path cannot: a file renamed over another brings its own inode, while
// rewriting in place keeps the old one. Gives 0 when stat fails.
ino_t inode_of(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(PrefsFixture, SaveReplacesTheFileWholeRatherThanRewritingIt) {
  PlayerPrefs prefs(dir.path());
  prefs.SetString("k", "old");
  ASSERT_TRUE(prefs.Save());
  const std::string old_text = dir.read(PlayerPrefs::kFileName);
  std::ifstream reader(file());  // a reader that opened the old file keeps seeing all of it
  // Taken while the reader still holds the old file open, so the system cannot give the same inode
  // to the new file.
  const ino_t before = inode_of(file());

  // The reader has read nothing so far, so an in-place rewrite would show it this long text
  // instead of the old one.
  prefs.SetString("k", std::string(100000, 'x'));
  ASSERT_TRUE(prefs.Save());
  std::stringstream seen;
  seen << reader.rdbuf();
  EXPECT_EQ(seen.str(), old_text);
  EXPECT_NE(inode_of(file()), before);
  EXPECT_FALSE(dir.exists(std::string(PlayerPrefs::kFileName) + ".tmp"));
  EXPECT_EQ(PlayerPrefs(dir.path()).GetString("k").size(), 100000u);
}

TEST_F(PrefsFixture, ALeftoverTempFileFromACrashIsNotRead) {
  {
    PlayerPrefs prefs(dir.path());
    prefs.SetInt("level", 4);
    ASSERT_TRUE(prefs.Save());
  }
  dir.write(std::string(PlayerPrefs::kFileName) + ".tmp", "{\"level\": 9, \"trunc");  // a write cut short
  PlayerPrefs prefs(dir.path());
  EXPECT_EQ(prefs.GetInt("level"), 4);
}

TEST_F(PrefsFixture, ACorruptFileIsReportedAndKeptUntilASave) {
  dir.write(PlayerPrefs::kFileName, "{\"level\": 4,,");
  {
    engine::LogCapture log;
    engine::ManualClock clock;
    engine::Runtime rt(clock);
    rt.application().persistentDataPath = dir.path();
    auto& prefs = engine::player_prefs(rt);
    EXPECT_FALSE(prefs.HasKey("level"));
    EXPECT_TRUE(log.contains("PlayerPrefs: cannot read '" + file() + "'", static_cast<int>(engine::LogLevel::Warning)))
        << log.text();
    rt.Quit();
    rt.step(1.0 / 30);  // quitting saves only what changed: nothing did
  }
  EXPECT_EQ(dir.read(PlayerPrefs::kFileName), "{\"level\": 4,,");

  engine::LogCapture log;
  PlayerPrefs prefs(dir.path());
  prefs.SetInt("level", 5);
  ASSERT_TRUE(prefs.Save());
  EXPECT_TRUE(log.contains("PlayerPrefs: the unreadable file was kept as '" + file() + ".corrupt'"));
  EXPECT_EQ(dir.read(std::string(PlayerPrefs::kFileName) + ".corrupt"), "{\"level\": 4,,");
  EXPECT_EQ(PlayerPrefs(dir.path()).GetInt("level"), 5);
}

TEST_F(PrefsFixture, TheRuntimeSavesChangesWhenTheApplicationQuits) {
  engine::ManualClock clock;
  engine::Runtime rt(clock);
  rt.application().persistentDataPath = dir.path() + "/data";
  // Nothing in this test creates the data folder, so the save on quitting has to.
  engine::player_prefs(rt).SetInt("KelGame.LanguageType", 2);
  EXPECT_FALSE(dir.exists("data/PlayerPrefs.json"));
  rt.Quit();
  rt.step(1.0 / 30);
  EXPECT_EQ(PlayerPrefs(dir.path() + "/data").GetInt("KelGame.LanguageType"), 2);
}

TEST_F(PrefsFixture, BadValuesAndUnwritableFoldersAreRefusedWithoutLosingValues) {
  engine::LogCapture log;
  dir.write("blocked", "a file where the folder should be");
  // The folder's path names a regular file, so nothing can be created below it and Save must fail
  // whatever rights the test runs with.
  PlayerPrefs prefs(dir.file("blocked"));
  // JSON has no number for NaN, so the call itself is refused and the key is never made.
  prefs.SetFloat("f", std::nanf(""));
  EXPECT_FALSE(prefs.HasKey("f"));
  EXPECT_TRUE(log.contains("PlayerPrefs: SetFloat('f') with a value that is not finite is refused"));
  prefs.SetInt("kept", 1);
  EXPECT_FALSE(prefs.Save());
  EXPECT_TRUE(log.contains("PlayerPrefs: cannot save", static_cast<int>(engine::LogLevel::Error)));
  EXPECT_EQ(prefs.GetInt("kept"), 1);
  // After a failed save the values still count as unsaved.
  EXPECT_TRUE(prefs.dirty());
}

}  // namespace
