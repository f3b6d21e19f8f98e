/*
 * Runs a child program with fork and exec, its output sent to a log file. Wait polls for the
 * child's end and stores the status, which can be collected only once; after that, Signal and the
 * destructor leave the process id alone, since the system may reuse it.
 */
#include "support/background_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace kel::test {

BackgroundProcess::BackgroundProcess(const std::vector<std::string>& argv, std::string logPath)
    : logPath_(std::move(logPath)) {
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  // Close-on-exec drops this descriptor in the new program; the copies made by dup2 on 1 and 2
  // stay open.
  const int log = ::open(logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (log < 0) throw std::runtime_error("cannot open " + logPath_);
  pid_ = ::fork();
  // execv does no PATH search, so argv[0] must be a path. If it fails, the child exits with 127,
  // which Wait reports like any other status.
  if (pid_ == 0) {
    ::dup2(log, 1);
    ::dup2(log, 2);
    // The test runner may block signals its threads wait for; the server starts with none blocked.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
  }
  ::close(log);
  if (pid_ < 0) throw std::runtime_error("fork failed");
}

BackgroundProcess::~BackgroundProcess() {
  if (!status_ && pid_ > 0) {
    ::kill(pid_, SIGKILL);
    // Collects the killed child so that it does not remain as a zombie.
    Wait(std::chrono::seconds(10));
  }
}

void BackgroundProcess::Signal(int signal) const {
  if (!status_) ::kill(pid_, signal);
}

std::optional<int> BackgroundProcess::Wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!status_) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      // A child ended by SIGKILL (9) gives 137.
      status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      break;
    }
    // Checked after waitpid, so even a zero timeout looks once.
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return status_;
}

std::string BackgroundProcess::Log() const {
  std::ifstream in(logPath_);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace kel::test
