// The folder watcher on a real file system: a write, a save by rename, a file in a folder made
// after the watch started, each reported once, relative to the root.
#include "engine/base/file_watcher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(FileWatcher, WritesRenamesAndNewFoldersAreSeenOnce) {
  kel::test::TempDir dir("kel_file_watcher");
  dir.write("panels/A.lua", "a");
  engine::FileWatcher watcher(dir.str());
  ASSERT_TRUE(watcher.ok()) << watcher.error();
  EXPECT_TRUE(watcher.poll().empty());

  dir.write("panels/A.lua", "changed");
  dir.write("panels/A.lua", "changed again");  // twice before a poll: once
  EXPECT_EQ(watcher.poll(), (std::vector<std::string>{"panels/A.lua"}));

  // An editor's save: a new file renamed over the old one.
  dir.write("panels/.A.lua.swp", "new text");
  fs::rename(dir / "panels/.A.lua.swp", dir / "panels/A.lua");
  const auto renamed = watcher.poll();
  EXPECT_NE(std::find(renamed.begin(), renamed.end(), "panels/A.lua"), renamed.end());

  fs::create_directories(dir / "util");
  watcher.poll();  // the new folder is watched from here
  dir.write("util/deep.lua", "x");
  EXPECT_EQ(watcher.poll(), (std::vector<std::string>{"util/deep.lua"}));
  EXPECT_TRUE(watcher.poll().empty());
}

TEST(FileWatcher, AMissingFolderSaysWhy) {
  engine::FileWatcher watcher("/nonexistent/kel/folder");
  EXPECT_FALSE(watcher.ok());
  EXPECT_NE(watcher.error().find("is not a folder"), std::string::npos);
}

}  // namespace
