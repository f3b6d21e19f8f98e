/*
 * Runs the static AssetsVersionManager through update cycles against a local content server, with
 * one temporary directory as the package and another as the device's data directory.
 * BuildLocalAssetsVersion fills m_Assets, UpdateAssetsVersion fetches the remote version file and
 * queues the differing entries in m_Downlist, DownloadAssets fetches those, and
 * UpdateAssetsVersionFile writes the copy that the next build reads. Each step relies on the state
 * left by the one before, so the order matters. That state is static: the fixture resets it around
 * each test, and a Reset inside a test stands for a restart after which just the files on disk
 * remain. Coroutines and downloads advance while step_until steps the runtime's frames.
 */
#include "update/assets_version_manager.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/base/logger.h"
#include "engine/object/clock.h"
#include "engine/object/runtime.h"
#include "shell/config/game_config.h"
#include "support/content_server.h"
#include "support/frame_wait.h"
#include "support/temp_dir.h"
#include "update/abstract_download.h"
#include "update/file_utility.h"
#include "update/net_work_helper.h"
#include "util/coroutine_manager.h"

using K4Engine::AssetsVersionManager;
using K4Engine::AssetVersion;
using K4Engine::E_StoreLocaltion;

namespace {

namespace fs = std::filesystem;
using AVM = AssetsVersionManager;
using json = nlohmann::json;
using kel::test::ContentServer;
using kel::test::read_file;
using kel::test::ServedFile;
using kel::test::step_until;
using kel::test::TempDir;

struct FileSpec {
  std::string path, extension, body, crc;
};

// Size and MD5 are derived from the body, so serving the same body satisfies the entry; "fresh"
// gives size "5". The crc is a free label, chosen just to equal or differ from another entry's. No
// localtion is set, which leaves the choice to the reader of the file.
json entry(const std::string& path, const std::string& ext, const std::string& body, const std::string& crc) {
  // nlohmann::json turns a braced list into an object when each element is a pair that starts with
  // a string, so this yields an object and not an array of arrays.
  return {{"relativePath", path},
          {"extension", ext},
          {"size", std::to_string(body.size())},
          {"crc", crc},
          {"md5", K4Engine::FileUtility::StringToMD5(body)}};
}

// The runtime holds on to the clock, so clock has to be declared before rt; members are built in
// this order and destroyed in reverse.
struct AssetsVersionTest : ::testing::Test {
  engine::ManualClock clock;
  engine::Runtime rt{clock};
  ContentServer server;
  TempDir package{"pkg"};
  TempDir data{"data"};
  engine::LogCapture log;

  // The key is cleared along with the manager's state because a key left over from the signature
  // test would make the unsigned version files of the other tests be refused.
  void SetUp() override {
    AVM::Reset();
    AVM::ContentPublicKey.clear();
    rt.application().streamingAssetsPath = package / "StreamingAssets";
    rt.application().persistentDataPath = data.str();
  }
  // The download dictionary belongs to AbstractDownload and not to the manager, so it is emptied
  // by hand to keep one test's downloads out of the next.
  void TearDown() override {
    AVM::Reset();
    AVM::ContentPublicKey.clear();
    AbstractDownload::m_DownloadDict.clear();
  }

  // Plays a routine to its end by wrapping it in an outer coroutine that yields it and then raises
  // a flag. The assertion returns from this helper alone: on a time-out the test is marked failed,
  // but its body carries on.
  void run(engine::Routine routine) {
    bool ended = false;
    // The lambda takes its inputs as parameters instead of captures. Parameters are moved into the
    // coroutine frame, while captures would live in the temporary lambda object, which is gone
    // before the first resume after this statement.
    K4Engine::CoroutineManager::Instance()->Run([](engine::Routine inner, bool& end) -> engine::Routine {
      co_yield std::move(inner);
      end = true;
    }(std::move(routine), ended));
    ASSERT_TRUE(step_until(
        rt, [&] { return ended; }, 30));
  }
  void package_version(const json& j) { package.write("StreamingAssets/AssetsVersion.json", j.dump()); }
  void remote_version(const json& j) { server.put("/cdn/AssetsVersion.json", j.dump()); }
  // Needs a queue filled by an earlier comparison. The complete count includes failed files, so
  // the wait also ends when some downloads fail; tests have to check success separately.
  void download_all() {
    AVM::DownloadAssets(server.url("/cdn/"));
    ASSERT_TRUE(step_until(
        rt, [&] { return AVM::UpdateCompleteCount() == AVM::DownloadCount(); }, 30));
  }
};

// With no device copy yet, the build takes the packaged file, copies it to the data directory and
// marks each entry as lying in the package.
TEST_F(AssetsVersionTest, FirstStartCopiesThePackagedFileAndEverythingLiesInThePackage) {
  json local = json::array({entry("android", "", "m", "1"), entry("entrance/assets", "", "e", "2")});
  local[1]["localtion"] = 0;  // a packaged file never says External for the first build
  package_version(local);
  run(AVM::BuildLocalAssetsVersion());
  EXPECT_TRUE(AVM::isLocalAssetsVersionFileBuildFinished);
  // The copy is the packaged text unchanged, with the 0 still in it; the override to
  // StreamingAsset shows in the table.
  EXPECT_EQ(read_file(data / "AssetsVersion.json"), local.dump());
  ASSERT_EQ(AVM::m_Assets.size(), 2u);
  for (const auto& [path, v] : AVM::m_Assets) EXPECT_EQ(v.localtion, E_StoreLocaltion::StreamingAsset) << path;
  // The / binds before the +, so the directory is joined first and the bundle path is then
  // appended as plain text. Joining "/entrance/assets" as a filesystem path would instead discard
  // the left side, because it is absolute.
  EXPECT_EQ(AVM::GetAssetBundlePath("entrance/assets"), package / "StreamingAssets" + std::string("/entrance/assets"));
}

// A failed build is reported once and leaves the manager usable: a lookup of an unknown bundle
// still answers with its package path and logs a message at level 1.
TEST_F(AssetsVersionTest, NoDeviceCopyAndNoPackagedCopyLeavesTheTableEmpty) {
  run(AVM::BuildLocalAssetsVersion());
  EXPECT_FALSE(AVM::isLocalAssetsVersionFileBuildFinished);
  EXPECT_TRUE(AVM::m_Assets.empty());
  EXPECT_EQ(log.count("生成版本信息文件异常!!!!!!", 2), 1);
  EXPECT_EQ(AVM::GetAssetBundlePath("ui/b_panels"), package / "StreamingAssets" + std::string("/ui/b_panels"));
  EXPECT_EQ(log.count("不存在 ui/b_panels 的资源包.", 1), 1);
}

// Text that does not parse is reported with the same message as empty content, and the finished
// flag stays false.
TEST_F(AssetsVersionTest, UnreadableDeviceCopyIsWarnedAbout) {
  data.write("AssetsVersion.json", "{not json");
  run(AVM::BuildLocalAssetsVersion());
  EXPECT_FALSE(AVM::isLocalAssetsVersionFileBuildFinished);
  EXPECT_EQ(log.count("版本信息文件内容为空: " + data / "AssetsVersion.json", 1), 1);
}

// Three elements give two table entries because the path is the key. The last "a" wins as a whole,
// its location 1 included, and "b", which has no localtion, counts as packaged.
TEST_F(AssetsVersionTest, DeviceCopyKeepsLocationsAndNumbersAreTakenAsText) {
  data.write("AssetsVersion.json",
             R"([{"relativePath":"a","extension":"","size":10,"crc":123,"md5":"x","localtion":0},)"
             R"({"relativePath":"b","extension":"","size":"1","crc":"2","md5":"y"},)"
             R"({"relativePath":"a","extension":"","size":"11","crc":"124","md5":"z","localtion":1}])");
  run(AVM::BuildLocalAssetsVersion());
  ASSERT_EQ(AVM::m_Assets.size(), 2u);
  EXPECT_EQ(AVM::m_Assets["a"].crc, "124");  // the later element replaces the earlier one
  EXPECT_EQ(AVM::m_Assets["a"].localtion, E_StoreLocaltion::StreamingAsset);
  EXPECT_EQ(AVM::m_Assets["b"].localtion, E_StoreLocaltion::StreamingAsset);

  // The duplicate hid the values of the first "a", so it is built again alone: the numbers 10 and
  // 123 arrive as "10" and "123", and localtion 0 gives External, which moves the bundle path to
  // the data directory.
  AVM::Reset();
  data.write("AssetsVersion.json",
             R"([{"relativePath":"a","extension":"","size":10,"crc":123,"md5":"x","localtion":0}])");
  run(AVM::BuildLocalAssetsVersion());
  EXPECT_EQ(AVM::m_Assets["a"].size, "10");
  EXPECT_EQ(AVM::m_Assets["a"].crc, "123");
  EXPECT_EQ(AVM::m_Assets["a"].localtion, E_StoreLocaltion::External);
  EXPECT_EQ(AVM::GetAssetBundlePath("a"), data.str() + "/a");
}

// One row holds the local and remote checksums of the same file and whether the comparison is
// expected to queue it.
struct CompareCase {
  std::string extension;
  std::string local_crc, local_md5, remote_crc, remote_md5;
  bool queued;
};
const CompareCase kCompareRule[] = {
    {".lua", "1", "m", "2", "m", false},                                           // Lua: the MD5 decides
    {".lua", "1", "m", "1", "n", true},  {".bytes", "1", "m", "1", "n", false},    // others: the CRC decides
    {"", "1", "m", "2", "m", true},      {".lua.txt", "1", "m", "1", "n", false},  // ends with ".txt", not ".lua"
    {".LUA", "1", "m", "1", "n", false},                                           // exact, case-sensitive
};

// The size is "1" on both sides in each row, so the checksums alone decide. For ".lua" with CRC 1
// against 2 and MD5 m on both sides nothing is queued; with equal CRCs and MD5 m against n the
// file is.
TEST_F(AssetsVersionTest, ComparisonRule) {
  for (const auto& c : kCompareRule) {
    AVM::Reset();
    // AssetVersion is filled by position: after the leading empty string come path, extension,
    // size, CRC, MD5 and location.
    AVM::m_Assets["f"] =
        AssetVersion{"", "f", c.extension, "1", c.local_crc, c.local_md5, E_StoreLocaltion::StreamingAsset};
    const json remote = json::array({{{"relativePath", "f"},
                                      {"extension", c.extension},
                                      {"size", "1"},
                                      {"crc", c.remote_crc},
                                      {"md5", c.remote_md5}}});
    ASSERT_TRUE(AVM::CompareRemoteAssetsVersion(remote.dump()));
    EXPECT_EQ(AVM::DownloadCount(), c.queued ? 1 : 0) << c.extension << " " << c.remote_crc << " " << c.remote_md5;
    if (c.queued) {
      // The queued entry is already marked External, since the file it describes will lie in the
      // data directory once downloaded.
      EXPECT_EQ(AVM::m_Downlist[0].localtion, E_StoreLocaltion::External);
    }
    // The table keeps its entry until a download has succeeded.
    EXPECT_EQ(AVM::m_Assets["f"].crc, c.local_crc);
  }
}

// Covers empty text, a non-array, elements that are not objects, broken JSON and an entry with
// missing fields.
TEST_F(AssetsVersionTest, RemoteFileThatIsNoVersionFileQueuesNothing) {
  for (const char* text : {"", "{}", "[1,2]", "not json", R"([{"relativePath":"a"}])"}) {
    AVM::Reset();
    // The dummy element makes the later count of 0 meaningful: a refused file must also clear what
    // was queued before, or a stale queue would be downloaded.
    AVM::m_Downlist.push_back({});
    EXPECT_FALSE(AVM::CompareRemoteAssetsVersion(text)) << text;
    EXPECT_EQ(AVM::DownloadCount(), 0) << text;
  }
  // The capture spans all five rounds, so 3 is the total; it is below five, so not each refusal is
  // reported as empty content.
  EXPECT_EQ(log.count("远端版本信息文件内容为空", 1), 3);
}

// A refused entry is dropped by itself: the comparison still returns true and the remaining
// entries are queued.
TEST_F(AssetsVersionTest, PathsThatWouldLeaveTheDataDirectoryAreRefused) {
  fs::create_directories(data / "inside");
  // The link makes "inside/link/x" look harmless as text while it resolves to a place under /tmp,
  // so checking the text alone would not catch it.
  fs::create_symlink("/tmp", data / "inside/link");
  json remote = json::array();
  // The last two refusals stay inside the directory but collide with names the updater uses
  // itself: its version copy and the ".temp" suffix of unfinished downloads.
  for (const char* p : {"../evil", "/etc/passwd", "a//b", "a/./b", "C:evil", "a\\b", "inside/link/x",
                        "AssetsVersion.json", "x.temp", "ok/fine"}) {
    remote.push_back(entry(p, "", "b", "1"));
  }
  ASSERT_TRUE(AVM::CompareRemoteAssetsVersion(remote.dump()));
  ASSERT_EQ(AVM::DownloadCount(), 1);
  EXPECT_EQ(AVM::m_Downlist[0].relativePath, "ok/fine");
  EXPECT_TRUE(log.contains("the remote entry '../evil' is refused"));
  EXPECT_TRUE(log.contains("the remote entry 'inside/link/x' is refused"));
  EXPECT_EQ(log.count("本次总共需要更新: 1 个文件", 0), 1);

  // The length 3 keeps the zero byte in the string; without it the string would end at "a". A file
  // system call would stop there too and touch another file than the one named. The count also
  // falls from 1 to 0, which shows that each comparison starts a new queue.
  const json nul = json::array({entry(std::string("a\0b", 3), "", "b", "1")});
  ASSERT_TRUE(AVM::CompareRemoteAssetsVersion(nul.dump()));
  EXPECT_EQ(AVM::DownloadCount(), 0);
}

TEST_F(AssetsVersionTest, LinksAreFollowedForEveryEntryOfADirectory) {
  // Entries of one directory share its resolution; the file's own name is still followed when it
  // is a link, and a link that stays inside the data directory is fine.
  fs::create_directories(data / "inside");
  fs::create_directories(data / "kept");
  // Two links lead out of the data directory, one to a directory and one to a file; the third,
  // "in", points to "kept" and stays within it.
  fs::create_symlink("/tmp", data / "inside/out");
  fs::create_symlink("/etc/hostname", data / "inside/out_file");
  fs::create_symlink(data / "kept", data / "inside/in");
  struct Case {
    const char* path;
    bool queued;
  };
  // Good and bad names of one directory alternate, so the verdict on "inside/out_file" must not
  // spill over to "inside/b", nor the reverse. A directory that does not exist yet, such as
  // "missing/dir", is accepted.
  const Case cases[] = {
      {"inside/a", true},      {"inside/out", false},   {"inside/out_file", false}, {"inside/b", true},
      {"inside/out/x", false}, {"inside/in/x", true},   {"inside/in", true},        {"missing/dir/c", true},
      {"missing/dir/d", true}, {"inside/out/y", false},
  };
  json remote = json::array();
  for (const auto& c : cases) remote.push_back(entry(c.path, "", "b", "1"));
  ASSERT_TRUE(AVM::CompareRemoteAssetsVersion(remote.dump()));
  // Comparing whole lists also fixes the order: the queue follows the remote file.
  std::vector<std::string> expected, queued;
  for (const auto& c : cases)
    if (c.queued) expected.push_back(c.path);
  for (const auto& q : AVM::m_Downlist) queued.push_back(q.relativePath);
  EXPECT_EQ(queued, expected);
  for (const auto& c : cases) {
    EXPECT_EQ(log.contains(std::string("the remote entry '") + c.path + "' is refused"), !c.queued) << c.path;
  }
}

// Of the five remote entries three are queued: "ui/b_panels" because its CRC goes from 10 to 11,
// "lua/main" because its MD5 differs although the CRC stays 20, and "ui/new bundle" because it is
// not in the local table. "android" and "ui/b_fonts" are unchanged.
TEST_F(AssetsVersionTest, FullUpdateDownloadsChangedFilesAndTheNextBuildReadsThemOutside) {
  const std::string panels = std::string(50000, 'p'), script = "return 1", fonts = std::string(3000, 'f');
  package_version(json::array({entry("android", "", "old", "1"), entry("ui/b_panels", "", "old", "10"),
                               entry("lua/main", ".lua", "old", "20"), entry("ui/b_fonts", "", fonts, "30")}));
  run(AVM::BuildLocalAssetsVersion());
  ASSERT_EQ(AVM::m_Assets.size(), 4u);

  json remote = json::array({entry("android", "", "old", "1"), entry("ui/b_panels", "", panels, "11"),
                             entry("lua/main", ".lua", script, "20"), entry("ui/b_fonts", "", fonts, "30"),
                             entry("ui/new bundle", "", "fresh", "40")});
  remote_version(remote);
  server.put("/cdn/ui/b_panels", panels);
  server.put("/cdn/lua/main", script);
  // The server is keyed by the plain path, so the space has to survive the trip through the URL,
  // and the file on disk must carry it again.
  server.put("/cdn/ui/new bundle", "fresh");
  run(AVM::UpdateAssetsVersion(server.url("/cdn/")));
  EXPECT_EQ(AVM::isRemoteAssetVersionFileDownloadCode, 1);
  ASSERT_EQ(AVM::DownloadCount(), 3);
  EXPECT_EQ(AVM::UpdateProcess(), 0.0f);  // nothing announced yet
  EXPECT_EQ(log.count("本次总共需要更新: 3 个文件", 0), 1);

  download_all();
  EXPECT_EQ(AVM::UpdateCompleteCount(), 3);
  EXPECT_FLOAT_EQ(AVM::UpdateProcess(), 1.0f);
  // 50000 bytes of panels, 8 of script and 5 of "fresh" make 50013; the unchanged files do not
  // count.
  EXPECT_EQ(AVM::m_UpdateTotalSize, static_cast<int64_t>(panels.size() + script.size() + 5));
  EXPECT_EQ(read_file(data / "ui/b_panels"), panels);
  EXPECT_EQ(read_file(data / "lua/main"), script);
  EXPECT_EQ(read_file(data / "ui/new bundle"), "fresh");
  EXPECT_EQ(AVM::GetAssetBundlePath("ui/b_panels"), data.str() + "/ui/b_panels");
  EXPECT_EQ(AVM::GetAssetBundlePath("ui/b_fonts"), package / "StreamingAssets" + std::string("/ui/b_fonts"));

  // Until this call the new entries are known in memory; writing them out is what lets the next
  // start see the downloaded files as current.
  AVM::UpdateAssetsVersionFile();
  EXPECT_TRUE(log.contains("Update AssetsVersion File Result:\n["));
  const json written = json::parse(read_file(data / "AssetsVersion.json"));
  ASSERT_EQ(written.size(), 5u);
  EXPECT_EQ(written[4]["relativePath"], "ui/new bundle");  // new entries after the local ones
  // These 17 characters fix both the compact form and the key order. A plain nlohmann::json object
  // sorts its keys and would start with "crc", so the written text must not come from a simple
  // dump of such objects.
  EXPECT_EQ(read_file(data / "AssetsVersion.json").substr(0, 17), "[{\"relativePath\":");
  EXPECT_FALSE(fs::exists(data / "AssetsVersion.json.writing"));

  // From here on all knowledge comes from the disk. Downloaded files must come back as External
  // and untouched ones as packaged, and the same remote file must then queue nothing.
  AVM::Reset();
  run(AVM::BuildLocalAssetsVersion());
  EXPECT_EQ(AVM::m_Assets["ui/b_panels"].localtion, E_StoreLocaltion::External);
  EXPECT_EQ(AVM::m_Assets["ui/b_panels"].crc, "11");
  EXPECT_EQ(AVM::m_Assets["ui/new bundle"].localtion, E_StoreLocaltion::External);
  EXPECT_EQ(AVM::m_Assets["ui/b_fonts"].localtion, E_StoreLocaltion::StreamingAsset);
  EXPECT_EQ(AVM::m_Assets["android"].localtion, E_StoreLocaltion::StreamingAsset);
  ASSERT_TRUE(AVM::CompareRemoteAssetsVersion(remote.dump()));
  EXPECT_EQ(AVM::DownloadCount(), 0);
}

// One file succeeds and one answers 404, so the run ends with a table that mixes new and old
// entries.
TEST_F(AssetsVersionTest, FailedDownloadIsNotRecordedAndIsFetchedAgainNextTime) {
  package_version(json::array({entry("ui/a", "", "old-a", "1"), entry("ui/b", "", "old-b", "2")}));
  run(AVM::BuildLocalAssetsVersion());
  const json remote = json::array({entry("ui/a", "", "new-a", "11"), entry("ui/b", "", "new-b", "12")});
  remote_version(remote);
  server.put("/cdn/ui/a", "new-a");
  ServedFile broken;
  broken.failStatus = 404;
  server.put("/cdn/ui/b", broken);
  run(AVM::UpdateAssetsVersion(server.url("/cdn/")));
  ASSERT_EQ(AVM::DownloadCount(), 2);
  download_all();
  EXPECT_EQ(AVM::m_Assets["ui/a"].crc, "11");
  EXPECT_EQ(AVM::m_Assets["ui/b"].crc, "2");
  EXPECT_EQ(AVM::m_Assets["ui/b"].localtion, E_StoreLocaltion::StreamingAsset);  // still read from the package
  // The written copy still has CRC "2" for "ui/b", so the next comparison against "12" queues it
  // again, while "ui/a" already matches at "11".
  AVM::UpdateAssetsVersionFile();

  AVM::Reset();
  run(AVM::BuildLocalAssetsVersion());
  ASSERT_TRUE(AVM::CompareRemoteAssetsVersion(remote.dump()));
  ASSERT_EQ(AVM::DownloadCount(), 1);
  EXPECT_EQ(AVM::m_Downlist[0].relativePath, "ui/b");
}

// What each kind of failure leaves in the run's counts and per-file results.
TEST_F(AssetsVersionTest, CountsAndPerFileResultsAfterAMixOfGoodAndFailingFiles) {
  // An empty array is a valid version file: the build works and the table is empty, so each remote
  // entry counts as new.
  package_version(json::array());
  run(AVM::BuildLocalAssetsVersion());
  struct Case {
    std::string path;
    ServedFile served;
    std::string servedBody;  // what the entry promises; the served body when empty
    bool ok;
    std::string cause;  // part of the recorded cause
  };
  ServedFile good, error500, missing, tampered, cut;
  good.body = "good bytes";
  error500.failStatus = 500;
  missing.failStatus = 404;
  // Both texts have 9 characters, so the size cannot tell them apart and the MD5 has to.
  tampered.body = "tampered!";  // as long as the truth
  cut.body = std::string(4000, 'c');
  cut.dropAfter = 100;
  const Case cases[] = {
      {"ui/good", good, "", true, ""},
      {"ui/error", error500, "x", false, "HTTP 500"},
      {"ui/missing", missing, "y", false, "HTTP 404"},
      {"ui/tampered", tampered, "the truth", false, "does not match its version entry"},
      {"ui/cut", cut, "", false, "transfer"},
  };
  json remote = json::array();
  for (const Case& c : cases) {
    server.put("/cdn/" + c.path, c.served);
    // For "ui/cut" the entry promises all 4000 bytes while the server drops the connection after
    // 100. The CRC "9" is the same for each case and "ui/good" still succeeds, so the label is not
    // checked against the content.
    const std::string promised = c.servedBody.empty() ? c.served.body : c.servedBody;
    remote.push_back(entry(c.path, "", promised, "9"));
  }
  remote_version(remote);
  run(AVM::UpdateAssetsVersion(server.url("/cdn/")));
  ASSERT_EQ(AVM::DownloadCount(), 5);
  download_all();
  EXPECT_EQ(AVM::UpdateCompleteCount(), 5);  // finished, one way or the other
  EXPECT_EQ(AVM::UpdateSucceededCount(), 1);
  EXPECT_EQ(AVM::UpdateFailedCount(), 4);
  ASSERT_EQ(AVM::UpdateResults().size(), 5u);
  for (const Case& c : cases) {
    // A path that was not queued gives a null pointer, hence the assertion before the first
    // access.
    const AVM::UpdateResult* r = AVM::GetUpdateResult(c.path);
    ASSERT_TRUE(r) << c.path;
    EXPECT_TRUE(r->done) << c.path;
    EXPECT_EQ(r->ok, c.ok) << c.path;
    if (c.ok)
      EXPECT_EQ(r->cause, "") << c.path;
    else
      EXPECT_NE(r->cause.find(c.cause), std::string::npos) << c.path << ": " << r->cause;
    EXPECT_EQ(fs::exists(data / c.path), c.ok) << c.path;
  }
  // An error status leaves no temporary file; a cut transfer keeps what it got for a resume.
  EXPECT_FALSE(fs::exists(data / "ui/error.temp"));
  EXPECT_FALSE(fs::exists(data / "ui/missing.temp"));
  EXPECT_TRUE(fs::exists(data / "ui/cut.temp"));
  EXPECT_EQ(AVM::GetUpdateResult("ui/not-queued"), nullptr);
}

// The version copy is written after the run's files are flushed; one that cannot be (here it has
// gone) is left out, so the next start downloads it again instead of trusting a file not on disk.
TEST_F(AssetsVersionTest, AFileThatCannotBeFlushedIsNotRecordedInTheVersionCopy) {
  package_version(json::array());
  run(AVM::BuildLocalAssetsVersion());
  const json remote = json::array({entry("ui/a", "", "aaa", "1"), entry("ui/b", "", "bbb", "2")});
  remote_version(remote);
  server.put("/cdn/ui/a", "aaa");
  server.put("/cdn/ui/b", "bbb");
  run(AVM::UpdateAssetsVersion(server.url("/cdn/")));
  download_all();
  // Both files have succeeded at this point, so the entry missing from the copy below can be
  // traced to the flush and not to the download.
  ASSERT_EQ(AVM::UpdateSucceededCount(), 2);
  fs::remove(data / "ui/b");
  AVM::UpdateAssetsVersionFile();
  const json copy = json::parse(read_file(data / "AssetsVersion.json"));
  ASSERT_EQ(copy.size(), 1u);
  EXPECT_EQ(copy[0]["relativePath"], "ui/a");
  EXPECT_EQ(log.count("ui/b is left out of the version copy"), 1);

  // After the restart "ui/b" is unknown and is queued as a new file, while "ui/a" matches its
  // recorded CRC.
  AVM::Reset();
  run(AVM::BuildLocalAssetsVersion());
  ASSERT_TRUE(AVM::CompareRemoteAssetsVersion(remote.dump()));
  ASSERT_EQ(AVM::DownloadCount(), 1);
  EXPECT_EQ(AVM::m_Downlist[0].relativePath, "ui/b");
}

// A version file trickling in at 2 bytes a second never trips the idle time-out; the deadline
// ends each attempt, and the frames go on meanwhile.
TEST_F(AssetsVersionTest, AVersionFileAtTwoBytesASecondFailsAtItsDeadline) {
  // The text is longer than 60 bytes, so at 2 bytes a second it would need over 30 seconds, far
  // beyond the 1.5 set below.
  ServedFile slow;
  slow.body = json::array({entry("ui/a", "", "aaa", "1")}).dump();
  slow.dripBytes = 2;
  slow.dripIntervalMs = 1000;
  server.put("/cdn/AssetsVersion.json", slow);
  // The deadline is static and shared by other requests, so it is put back right after the run and
  // before the assertions.
  const double saved = K4Engine::NetWorkHelper::RequestDeadline;
  K4Engine::NetWorkHelper::RequestDeadline = 1.5;
  const int64_t before = rt.time().frameCount;
  run(AVM::UpdateAssetsVersion(server.url("/cdn/")));
  K4Engine::NetWorkHelper::RequestDeadline = saved;
  EXPECT_EQ(AVM::isRemoteAssetVersionFileDownloadCode, -1);
  // One message for each of the three attempts; the line about the last attempt contains the same
  // text and is among them.
  EXPECT_EQ(log.count("Request timeout: not complete within 1.5 s"), 3);
  EXPECT_EQ(log.count("attempt 3 of 3 failed: Request timeout: not complete within 1.5 s; no attempt left"), 1);
  EXPECT_GT(rt.time().frameCount - before, 30);  // each frame returned while the attempts ran
}

TEST_F(AssetsVersionTest, FileNotMatchingItsEntryCountsAsFailed) {
  package_version(json::array({entry("ui/a", "", "old", "1")}));
  run(AVM::BuildLocalAssetsVersion());
  remote_version(json::array({entry("ui/a", "", "the real content", "2")}));
  server.put("/cdn/ui/a", "tampered content");  // same length, other bytes
  run(AVM::UpdateAssetsVersion(server.url("/cdn/")));
  download_all();
  // Bytes that fail the check reach neither the table nor the final file name, so the entry stays
  // as the package gave it.
  EXPECT_EQ(AVM::m_Assets["ui/a"].crc, "1");
  EXPECT_FALSE(fs::exists(data / "ui/a"));
}

TEST_F(AssetsVersionTest, UnreachableRemoteFileSetsMinusOne) {
  run(AVM::UpdateAssetsVersion(server.url("/nothing/")));
  EXPECT_EQ(AVM::isRemoteAssetVersionFileDownloadCode, -1);
  EXPECT_EQ(AVM::DownloadCount(), 0);
}

// With a key set, the version file counts only if AssetsVersion.json.sig holds a signature of
// exactly its bytes; otherwise the code is -1 and nothing is queued.
TEST_F(AssetsVersionTest, SignedVersionFileIsAcceptedAndAnUnsignedOneRefused) {
  // sodium_init returns 0 the first time, 1 when the library is already set up and -1 on failure,
  // so 1 must pass as well.
  ASSERT_GE(sodium_init(), 0);
  unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(pk, sk);
  char pk_hex[crypto_sign_PUBLICKEYBYTES * 2 + 1];
  sodium_bin2hex(pk_hex, sizeof pk_hex, pk, sizeof pk);
  AVM::ContentPublicKey = pk_hex;

  const std::string text = json::array({entry("ui/a", "", "a", "1")}).dump();
  server.put("/cdn/AssetsVersion.json", text);
  // Produces the content of a signature file: a detached signature as hex text, two characters for
  // each byte, with a closing newline that the manager has to tolerate.
  auto sign = [&](const std::string& message) {
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(message.data()), message.size(), sk);
    char hex[crypto_sign_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, sig, sizeof sig);
    return std::string(hex) + "\n";
  };

  // No signature file.
  run(AVM::UpdateAssetsVersion(server.url("/cdn/")));
  EXPECT_EQ(AVM::isRemoteAssetVersionFileDownloadCode, -1);
  EXPECT_EQ(AVM::DownloadCount(), 0);

  // A signature of other bytes.
  server.put("/cdn/AssetsVersion.json.sig", sign(text + " "));
  // This signature is genuine but covers the text with one space added, so it must not be accepted
  // for the text itself.
  run(AVM::UpdateAssetsVersion(server.url("/cdn/")));
  EXPECT_EQ(AVM::isRemoteAssetVersionFileDownloadCode, -1);
  EXPECT_EQ(AVM::DownloadCount(), 0);
  // The missing and the wrong signature give the same message, one for each run so far.
  EXPECT_EQ(log.count("has no valid signature", 2), 2);

  // The earlier refusals leave nothing behind: with the right signature the same manager goes from
  // -1 to 1 without a Reset.
  server.put("/cdn/AssetsVersion.json.sig", sign(text));
  run(AVM::UpdateAssetsVersion(server.url("/cdn/")));
  EXPECT_EQ(AVM::isRemoteAssetVersionFileDownloadCode, 1);
  EXPECT_EQ(AVM::DownloadCount(), 1);
}

// The caller passes the base URL and the manager appends the file name. HEAD is enough to learn
// whether the file exists, without fetching its body.
TEST_F(AssetsVersionTest, JudgeFileExistAsksWithHead) {
  server.put("/cdn/AssetsVersion.json", "[]");
  EXPECT_TRUE(AVM::JudgeFileExist(server.url("/cdn/")));
  EXPECT_FALSE(AVM::JudgeFileExist(server.url("/other/")));
  EXPECT_EQ(server.requests("/cdn/AssetsVersion.json").at(0).method, "HEAD");
  EXPECT_TRUE(log.contains(server.url("/cdn/AssetsVersion.json")));
  // The URL is taken while the server still runs, because it is needed after the stop; a
  // connection that cannot be made then counts as "does not exist".
  const std::string closed = server.url("/cdn/");
  server.stop();
  EXPECT_FALSE(AVM::JudgeFileExist(closed));
}

TEST_F(AssetsVersionTest, BundlePathForEachLocation) {
  // 7 is neither of the two locations used elsewhere in these tests. Such a value leads to a path
  // under the current working directory instead of the package or the data directory.
  AVM::m_Assets["x"] = AssetVersion{"", "x", "", "", "", "", static_cast<E_StoreLocaltion>(7)};
  EXPECT_EQ(AVM::GetAssetBundlePath("x"), fs::current_path().generic_string() + "/AssetBundles/Android2/x");
}

// Fractions of a second are accepted, and 2.5 is exact in binary, so a plain equality check holds.
// A configuration without these keys still loads, with 30 and an empty path.
TEST(RequestSettings, TheDeadlineAndTheCaFileComeFromTheConfiguration) {
  engine::LogCapture log;
  auto with = GameConfig::FromJson(R"({"m_RequestTimeout":2.5,"m_CAFile":"certs/ca.pem"})", "test");
  ASSERT_TRUE(with);
  EXPECT_EQ(with->RequestTimeout(), 2.5);
  EXPECT_EQ(with->CAFile(), "certs/ca.pem");
  auto without = GameConfig::FromJson("{}", "test");
  ASSERT_TRUE(without);
  EXPECT_EQ(without->RequestTimeout(), 30);
  EXPECT_EQ(without->CAFile(), "");
}

// The key is handed on as written: "ab12" is far too short for a real public key, yet the
// configuration loads.
TEST(ContentPublicKeySetting, ReadFromTheConfigurationAndEmptyByDefault) {
  engine::LogCapture log;
  auto with = GameConfig::FromJson(R"({"m_CDNUrl":"http://127.0.0.1/","m_ContentPublicKey":"ab12"})", "test");
  ASSERT_TRUE(with);
  EXPECT_EQ(with->ContentPublicKey(), "ab12");
  auto without = GameConfig::FromJson(R"({"m_CDNUrl":"http://127.0.0.1/"})", "test");
  ASSERT_TRUE(without);
  EXPECT_EQ(without->ContentPublicKey(), "");
}
}  // namespace
