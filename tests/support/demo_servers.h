// The demo's servers (kel-demo-server: login, game and content) for end-to-end tests: started on
// free ports with a fresh player state and a fixed dice seed, serving the build's second content
// version; stopped with SIGTERM. Restart brings them back on the same ports with the same state,
// as a crashed server comes back.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/background_process.h"

namespace kel::test {

class DemoServers {
 public:
  // `extra` goes to the server's command line (e.g. {"--cut", "refdata/b_language:300"}).
  explicit DemoServers(std::filesystem::path dir, std::vector<std::string> extra = {});
  ~DemoServers();

  // Empty when every server listens; else what went wrong, with the servers' log.
  const std::string& error() const { return error_; }
  int port(const std::string& server) const;
  // kel run options that point the demo at these servers.
  std::string RunOptions() const;
  // Everything the servers logged (across restarts).
  std::string Log() const;

  // Kills the servers at once (SIGKILL), as a crash would.
  void Kill();
  // Starts them again on the same ports, with the state they kept; `extra` replaces the extra
  // arguments given at first.
  bool Restart();
  bool Restart(std::vector<std::string> extra);

 private:
  bool Start(const std::vector<std::string>& portArgs);

  std::filesystem::path dir_;
  std::vector<std::string> extra_;
  std::map<std::string, int> ports_;
  std::unique_ptr<BackgroundProcess> process_;
  std::string error_;
  std::string earlierLogs_;
  int starts_ = 0;
};

}  // namespace kel::test
