/*
 * Runs the demo server program as a child process and learns its ports from a file it writes. The
 * constructor clears the player state and asks for free ports; Restart kills the process and
 * passes the ports learned earlier, leaving the state folder alone. Start is the shared path, and
 * callers find a failed first start through error().
 */
#include "support/demo_servers.h"

#include <signal.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace kel::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

DemoServers::DemoServers(fs::path dir, std::vector<std::string> extra)
    : dir_(std::move(dir)), extra_(std::move(extra)) {
  fs::create_directories(dir_);
  // The state is wiped here and not in Start, so it survives a Restart.
  fs::remove_all(dir_ / "state");
  Start({"--login-port", "0", "--game-port", "0", "--content-port", "0"});
}

DemoServers::~DemoServers() {
  if (!process_) return;
  process_->Signal(SIGTERM);
  process_->Wait(10s);
}

bool DemoServers::Start(const std::vector<std::string>& portArgs) {
  const fs::path portsFile = dir_ / "ports.txt";
  // The file of an earlier start must go first, or the loop below would read it and report success
  // before the new process is ready.
  fs::remove(portsFile);
  const std::string data = std::string(KEL_SOURCE_DIR) + "/examples/demo_server/data/";
  std::vector<std::string> argv{KEL_DEMO_SERVER_BINARY};
  argv.insert(argv.end(), portArgs.begin(), portArgs.end());
  for (const std::string& a :
       {std::string("--accounts"), data + "accounts.txt", std::string("--world"), data + "world.json",
        std::string("--session-key"), (dir_ / "session.key").string(), std::string("--content"),
        std::string(KEL_DEMO_CONTENT), std::string("--state"), (dir_ / "state").string(), std::string("--seed"),
        std::string("7"), std::string("--ports-file"), portsFile.string()})
    argv.push_back(a);
  argv.insert(argv.end(), extra_.begin(), extra_.end());
  // Each start gets its own log: server1.log, then server2.log after a restart.
  process_ =
      std::make_unique<BackgroundProcess>(argv, (dir_ / ("server" + std::to_string(++starts_) + ".log")).string());
  // At most 1000 rounds with a wait of up to 10 ms each, so about ten seconds in all.
  for (int i = 0; i < 1000; ++i) {
    std::ifstream in(portsFile);
    std::string line;
    std::map<std::string, int> ports;
    while (std::getline(in, line))
      if (const auto eq = line.find('='); eq != std::string::npos)
        ports[line.substr(0, eq)] = std::stoi(line.substr(eq + 1));
    // Until all three entries are there the file counts as unfinished and is read again in the
    // next round.
    if (ports.size() == 3) {
      ports_ = ports;
      error_.clear();
      return true;
    }
    // The wait is both the pause between polls and the check for a process that has ended, which
    // stops the polling early.
    if (process_->Wait(10ms)) break;
  }
  error_ = "the demo's servers did not start:\n" + process_->Log();
  return false;
}

// Returns 0 for an unknown name, and for every name when no start has succeeded.
int DemoServers::port(const std::string& server) const {
  const auto it = ports_.find(server);
  return it == ports_.end() ? 0 : it->second;
}

std::string DemoServers::RunOptions() const {
  return " --set m_CDNUrl=http://127.0.0.1:" + std::to_string(port("content")) +
         "/ --set loginServer=127.0.0.1:" + std::to_string(port("login")) +
         " --set gameServer=127.0.0.1:" + std::to_string(port("game"));
}

std::string DemoServers::Log() const { return earlierLogs_ + (process_ ? process_->Log() : ""); }

void DemoServers::Kill() {
  if (!process_) return;
  process_->Signal(SIGKILL);
  process_->Wait(10s);
  // The log must be taken before the process object is released; Log() then joins it with that of
  // the next process.
  earlierLogs_ += process_->Log();
  process_.reset();
}

bool DemoServers::Restart(std::vector<std::string> extra) {
  extra_ = std::move(extra);
  return Restart();
}

bool DemoServers::Restart() {
  Kill();
  // ports_ changes only on a successful start, so the old numbers are still there after Kill.
  return Start({"--login-port", std::to_string(port("login")), "--game-port", std::to_string(port("game")),
                "--content-port", std::to_string(port("content"))});
}

}  // namespace kel::test
