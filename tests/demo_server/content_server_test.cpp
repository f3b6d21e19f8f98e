// The demo's content server as a download meets it, and the server program as scripts/run.sh
// starts it: ranges, a transfer cut on purpose then whole, paths that leave the folder, the ports
// file, a clean stop on SIGTERM and clear refusals of bad options.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <fstream>
#include <thread>

#include "content_service.h"
#include "support/background_process.h"
#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

// Exercises content serving at two levels: an in-process ContentService asked by one HTTP client,
// and the built server program run as a child process. The first test depends on its order,
// because the cut rule is used up by the first download and the range requests after it need the
// whole file. The program tests judge only what a script could see: the ports file, HTTP answers,
// log, stderr and exit code. Servers that must run are given port 0, so the real port is read back
// before a client connects.
TEST(DemoContentServer, ServesRangesCutsOnPurposeAndKeepsToItsFolder) {
  kel::test::TempDir dir("content");
  std::filesystem::create_directories(dir.path() / "root/sub");
  std::string body(100000, '\0');
  // The letters repeat every 26 bytes, so a range that starts at a wrong offset shows in the body:
  // byte 10 is 'k' and byte 99990 is 'u' (99990 % 26 = 20).
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<char>('a' + i % 26);
  std::ofstream(dir.path() / "root/sub/big.bin", std::ios::binary) << body;
  std::ofstream(dir.path() / "root/AssetsVersion.json") << "[]";
  std::ofstream(dir.path() / "root/AssetsVersion.json.sig") << "00";
  // This file really exists one level above the served root, so a 404 for it below cannot come
  // from the file being absent.
  std::ofstream(dir.path() / "secret.txt") << "outside";
  kel::demo::ServerLog log;
  // The rule's key is the path inside the root without a leading slash, while the client asks for
  // it with one.
  kel::demo::ContentService server((dir.path() / "root").string(), "127.0.0.1", 0,
                                   {{"sub/big.bin", kel::demo::CutRule{3000, 1}}}, log);
  httplib::Client client("127.0.0.1", server.port());

  auto cut = client.Get("/sub/big.bin");
  // The client may report a cut transfer as a failed request or as a short body, and both count.
  // `!cut` is tested first, so an empty result is not dereferenced.
  EXPECT_TRUE(!cut || cut->body.size() < body.size()) << "the first transfer is cut";
  auto whole = client.Get("/sub/big.bin");
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->status, 200);
  EXPECT_EQ(whole->body, body) << "the cut happens once";

  // An empty contentRange means the header must be absent, since get_header_value gives "" for a
  // header that is not there. "bytes=99990-" leaves the last 10 of 100000 bytes, and a start of
  // 100000 is one past the last byte, hence 416.
  struct Case {
    const char* range;
    int status;
    std::string body;
    const char* contentRange;
  } cases[] = {
      {"bytes=99990-", 206, body.substr(99990), "bytes 99990-99999/100000"},
      {"bytes=10-19", 206, body.substr(10, 10), "bytes 10-19/100000"},
      {"bytes=100000-", 416, "", "bytes */100000"},
      {"bytes=-5", 200, body, ""},  // a suffix range is not taken: the whole file
  };
  for (const auto& c : cases) {
    auto r = client.Get("/sub/big.bin", {{"Range", c.range}});
    ASSERT_TRUE(r) << c.range;
    EXPECT_EQ(r->status, c.status) << c.range;
    if (c.status != 416) {
      EXPECT_EQ(r->body, c.body) << c.range;
    }
    EXPECT_EQ(r->get_header_value("Content-Range"), c.contentRange) << c.range;
  }
  auto versions = client.Get("/AssetsVersion.json");
  ASSERT_TRUE(versions);
  EXPECT_EQ(versions->body, "[]") << "the version file is served";
  auto signature = client.Get("/AssetsVersion.json.sig");
  ASSERT_TRUE(signature);
  EXPECT_EQ(signature->body, "00") << "and its signature";
  // "%2e%2e" is ".." in percent encoding, and "/sub" is a folder that exists but is no file. Each
  // path must be answered with 404, not with a dropped connection.
  for (const char* path : {"/../secret.txt", "/sub/../../secret.txt", "/missing", "/sub", "/%2e%2e/secret.txt"}) {
    auto r = client.Get(path);
    ASSERT_TRUE(r) << path;
    EXPECT_EQ(r->status, 404) << path;
  }
}

TEST(DemoServerProgram, WritesItsPortsServesAndStopsCleanlyOnSigterm) {
  kel::test::TempDir dir("server_program");
  std::filesystem::create_directories(dir.path() / "content");
  std::ofstream(dir.path() / "content/hello.txt") << "hello";
  const auto ports = (dir.path() / "ports.txt").string();
  const std::string data = std::string(KEL_SOURCE_DIR) + "/examples/demo_server/data/";
  kel::test::BackgroundProcess server(
      {KEL_DEMO_SERVER_BINARY, "--login-port", "0", "--game-port", "0", "--content-port", "0", "--accounts",
       data + "accounts.txt", "--world", data + "world.json", "--session-key", (dir.path() / "key").string(),
       "--content", (dir.path() / "content").string(), "--ports-file", ports, "--state",
       (dir.path() / "state").string()},
      (dir.path() / "server.log").string());
  std::map<std::string, int> port;
  // Waits up to 500 times 20 ms, 10 s in all. A file that is not there yet yields no lines, so the
  // round just repeats, and a line read again overwrites its own key.
  for (int i = 0; i < 500 && port.size() < 3; ++i) {
    std::this_thread::sleep_for(20ms);
    std::ifstream in(ports);
    std::string line;
    while (std::getline(in, line))
      if (auto eq = line.find('='); eq != std::string::npos) port[line.substr(0, eq)] = std::stoi(line.substr(eq + 1));
  }
  ASSERT_EQ(port.size(), 3u) << server.Log();
  httplib::Client client("127.0.0.1", port["content"]);
  auto r = client.Get("/hello.txt");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body, "hello");
  server.Signal(SIGTERM);
  // Exit code 0 shows that the program handled the signal: SIGTERM's default action would end the
  // process without an exit code of its own.
  EXPECT_EQ(server.Wait(10s), 0) << server.Log();
  EXPECT_NE(server.Log().find("server: stopped"), std::string::npos) << server.Log();
}

TEST(DemoServerProgram, RefusesBadOptionsSayingWhy) {
  // The args leave out the program name, and the message need only be a part of stderr. Every row
  // must end with exit code 2, which a script can tell from the 0 of a clean stop.
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "no server to start"},
      {{"--login-port", "0"}, "the login server needs --accounts FILE"},
      {{"--game-port", "70000"}, "--game-port wants a port 0..65535, not '70000'"},
      {{"--content-port", "0", "--content", "/no/such/folder"}, "not a folder: /no/such/folder"},
      {{"--content-port", "0", "--content", "/tmp", "--cut", "x"}, "--cut wants PATH:BYTES[:TIMES]"},
      {{"--frobnicate", "1"}, "unknown option: --frobnicate"},
      {{"--game-port", "0", "--session-key", "/tmp/k", "--world", "/no/world.json"}, "cannot read the world file"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> argv{KEL_DEMO_SERVER_BINARY};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto result = kel::test::run_process(argv, 30);
    EXPECT_EQ(result.exit_code, 2) << c.message;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
}

}  // namespace
