// A download run killed at several moments and run again must always end with every file
// matching its MD5. The run is a child process: this test program started again with a filter
// that selects the child's test and the directories in its environment.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/base/logger.h"
#include "engine/object/clock.h"
#include "engine/object/runtime.h"
#include "support/content_server.h"
#include "support/frame_wait.h"
#include "support/temp_dir.h"
#include "update/assets_version_manager.h"
#include "update/file_utility.h"
#include "util/coroutine_manager.h"

using K4Engine::AssetsVersionManager;

// spawn_child copies this process's environment from here and adds one variable for the child.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;
using kel::test::ContentServer;
using kel::test::TempDir;

constexpr const char* kChildEnv = "KEL_UPDATE_KILL_CHILD";

// The child: one whole update, as the scripts drive it.
TEST(UpdateKillChild, Run) {
  // In a normal run of the whole program the variable is not set and this test is skipped. Only a
  // process started by spawn_child gets past this point.
  const char* range_text = std::getenv(kChildEnv);
  if (!range_text) GTEST_SKIP() << "runs only as the child of UpdateKill";
  const std::string s(range_text);
  // The value is three fields joined by '|'. For "S|D|U" a is 1 and b is 3, which gives "S", "D"
  // and "U". The two directories must not contain the separator themselves, while a further one in
  // the last field would stay part of it.
  const size_t a = s.find('|'), b = s.find('|', a + 1);
  engine::LogCapture quiet;
  engine::ManualClock clock;
  engine::Runtime rt(clock);
  rt.application().streamingAssetsPath = s.substr(0, a);
  rt.application().persistentDataPath = s.substr(a + 1, b - a - 1);
  const std::string cdn = s.substr(b + 1);
  bool ended = false;
  // The lambda captures nothing on purpose: captures would live in the temporary closure, which is
  // gone after this statement, while parameters are kept in the coroutine's frame. The address is
  // therefore passed by value, and the flag by reference to a local that outlives the stepping
  // below.
  K4Engine::CoroutineManager::Instance()->Run([](std::string url, bool& end) -> engine::Routine {
    co_yield AssetsVersionManager::BuildLocalAssetsVersion();
    co_yield AssetsVersionManager::UpdateAssetsVersion(url);
    if (AssetsVersionManager::DownloadCount() > 0) {
      // This call is not yielded on. The loop after it waits instead, one frame at a time, until
      // the completed count reaches the download count.
      AssetsVersionManager::DownloadAssets(url);
      while (AssetsVersionManager::UpdateCompleteCount() < AssetsVersionManager::DownloadCount())
        co_yield engine::NextFrame{};
    }
    // The version file is updated after the wait, so a kill during the downloads comes before this
    // call.
    AssetsVersionManager::UpdateAssetsVersionFile();
    end = true;
  }(cdn, ended));
  // If the update does not end in time, the assertion fails and the child exits with a nonzero
  // status, which the parent checks.
  ASSERT_TRUE(kel::test::step_until(
      rt, [&] { return ended; }, 60));
}

// Starts this same program again with one test selected and its output discarded. Returns the
// process id, or -1 if it could not be started; the caller has to wait for the child.
pid_t spawn_child(const std::string& streaming, const std::string& data, const std::string& cdn) {
  std::vector<std::string> env_text;
  for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
  env_text.push_back(std::string(kChildEnv) + "=" + streaming + "|" + data + "|" + cdn);
  // The pointers are taken once all strings are in place. Adding another string afterwards could
  // move them and leave these pointers dangling.
  std::vector<char*> envp;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string exe = fs::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=UpdateKillChild.Run";
  char* argv[] = {exe.data(), filter.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  // posix_spawn returns an error number rather than setting errno, so success is rc == 0.
  const int rc = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

// The child's exit status, or -1 when it did not end within `seconds`.
int wait_child(pid_t pid, double seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    // With WNOHANG the call returns 0 while the child still runs. A child ended by a signal gives
    // 128 plus its number, 137 for SIGKILL, so it cannot be taken for a clean exit with 0.
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  kill(pid, SIGKILL);
  // The blocking wait collects the killed child, which would otherwise remain as a zombie.
  waitpid(pid, nullptr, 0);
  return -1;
}

TEST(UpdateKill, EveryInterruptedRunEndsWithMatchingFilesWhenRunAgain) {
  ContentServer server;
  TempDir package("kill_pkg");
  json local = json::array(), remote = json::array();
  std::map<std::string, std::string> bodies;
  int64_t total = 0;
  for (int i = 0; i < 14; ++i) {
    // Twelve files of 96 KiB and two of 640 KiB make 2432 KiB, or 2490368 bytes, in total.
    const std::string path = (i < 12 ? "ui/b_small" : "ascii/b_large") + std::to_string(i);
    std::string body((i < 12 ? 96 : 640) * 1024, '\0');
    for (size_t k = 0; k < body.size(); ++k) body[k] = static_cast<char>((k * 31 + i * 7 + (k >> 10)) & 0xff);
    bodies[path] = body;
    total += static_cast<int64_t>(body.size());
    server.put("/cdn/" + path, body);
    // The packaged list gives every file a digest that differs from the remote one, so all 14 need
    // a download.
    local.push_back({{"relativePath", path}, {"extension", ""}, {"size", "1"}, {"crc", "old"}, {"md5", "old"}});
    remote.push_back({{"relativePath", path},
                      {"extension", ""},
                      {"size", std::to_string(body.size())},
                      {"crc", std::to_string(i)},
                      {"md5", K4Engine::FileUtility::StringToMD5(body)}});
  }
  package.write("StreamingAssets/AssetsVersion.json", local.dump());
  server.put("/cdn/AssetsVersion.json", remote.dump());
  server.set_block_delay_ms(4);  // a run long enough to be cut at chosen points

  // Fractions of the total body size: 0.05 kills the child once about 124518 bytes have been sent.
  const double kMoments[] = {0.05, 0.3, 0.55, 0.8, 1.0};
  for (double moment : kMoments) {
    SCOPED_TRACE("killed at " + std::to_string(moment));
    // A fresh data directory for each moment, so one round cannot profit from files of the round
    // before.
    TempDir data("kill_data");
    // The server's counter runs on over all rounds, so each round measures from its own start.
    const int64_t base = server.bytes_sent();
    pid_t pid = spawn_child(package / "StreamingAssets", data.str(), server.url("/cdn/"));
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // The deadline keeps this loop from running forever if the child ends early and no more bytes
    // are sent.
    while (server.bytes_sent() - base < static_cast<int64_t>(moment * static_cast<double>(total)) &&
           std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kill(pid, SIGKILL);
    // Once the child is collected it can write no more, so the files checked next no longer
    // change.
    waitpid(pid, nullptr, 0);
    if (moment < 1.0) {
      // The kill came in the middle of the run: some file is still missing or old.
      int matching = 0;
      for (const auto& [path, body] : bodies) {
        // A missing file gives an empty optional, which equals no digest and adds 0.
        matching += K4Engine::FileUtility::GetFileMD5(data / path) == K4Engine::FileUtility::StringToMD5(body);
      }
      EXPECT_LT(matching, static_cast<int>(bodies.size()));
    }

    // The second run gets the same data directory, so it starts from whatever the killed one left,
    // partial temporary files included.
    pid = spawn_child(package / "StreamingAssets", data.str(), server.url("/cdn/"));
    ASSERT_GT(pid, 0);
    ASSERT_EQ(wait_child(pid, 60), 0);

    for (const auto& [path, body] : bodies) {
      EXPECT_EQ(K4Engine::FileUtility::GetFileMD5(data / path), K4Engine::FileUtility::StringToMD5(body)) << path;
      EXPECT_FALSE(fs::exists(data / (path + ".temp"))) << path;
    }
    const json written = json::parse(kel::test::read_file(data / "AssetsVersion.json"));
    ASSERT_EQ(written.size(), bodies.size());
    for (const auto& e : written) {
      EXPECT_EQ(e["localtion"], 0) << e.dump();
      EXPECT_EQ(e["md5"], K4Engine::FileUtility::StringToMD5(bodies[e["relativePath"]]));
    }
  }
}

}  // namespace
