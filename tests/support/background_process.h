// A program run beside a test (a server): started with its arguments, its standard error written
// to a file the test can read while it runs, stopped with a signal or killed when the test ends.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace kel::test {

class BackgroundProcess {
 public:
  // Starts `argv`; its standard output and error both go to `logPath`.
  BackgroundProcess(const std::vector<std::string>& argv, std::string logPath);
  // Kills it (SIGKILL) if it still runs.
  ~BackgroundProcess();
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  void Signal(int signal) const;
  // The exit status (128 + signal when a signal ended it), or nullopt if it still runs after
  // `timeout`.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  // Everything it has written so far.
  std::string Log() const;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  std::string logPath_;
  std::optional<int> status_;
};

}  // namespace kel::test
