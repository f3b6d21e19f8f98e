// A tmux server of the test's own (its socket in a temporary folder, so nothing of the user's
// tmux is touched) for running kel in a real terminal: start a pane, send keys, read the screen.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/process.h"

namespace kel::test {

class Tmux {
 public:
  explicit Tmux(std::string socket) : socket_(std::move(socket)) {}
  ~Tmux() { run({"kill-server"}); }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  static bool installed() { return run_process({"sh", "-c", "command -v tmux"}).exit_code == 0; }

  ProcessResult run(std::vector<std::string> args) {
    args.insert(args.begin(), {"tmux", "-S", socket_, "-f", "/dev/null"});
    return run_process(args, 30);
  }
  std::string screen() { return run({"capture-pane", "-p", "-t", "kel"}).out; }
  std::string flags(const std::string& format) { return run({"display-message", "-p", "-t", "kel", format}).out; }
  // Waits (real time, up to 15 s) until the pane shows `text`.
  bool wait_for(const std::string& text) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < until) {
      if (screen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  std::string socket_;
};

}  // namespace kel::test
