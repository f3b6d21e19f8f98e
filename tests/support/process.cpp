/*
 * Runs a program without input, collects its output and errors separately, and reports its exit
 * code. The child gets both streams as pipes; the parent alternates between a non-blocking check
 * for the exit and a short poll of the pipes, so a program with much output does not stall on a
 * full pipe.
 */
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace kel::test {

ProcessResult run_process(const std::vector<std::string>& argv, int timeout_seconds) {
  ProcessResult r;
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return r;
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null_in = ::open("/dev/null", O_RDONLY);
    ::dup2(null_in, 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::close(out[0]);
    ::close(err[0]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // execvp needs the null at the end. argv must name at least the program.
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_seconds);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int status = 0;
  bool exited = false;
  // Reads until the program has exited and its pipes are drained. A daemon it started (a tmux
  // server) may keep the pipes open, so the end of the program, not of the pipes, ends the wait.
  for (;;) {
    if (!exited && ::waitpid(pid, &status, WNOHANG) == pid) exited = true;
    if (!exited && std::chrono::steady_clock::now() > until) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      exited = true;
    }
    // While the program runs, 20 ms bounds how late its exit is noticed; afterwards only data
    // already waiting is taken.
    const int ready = ::poll(fds, 2, exited ? 0 : 20);
    bool read_any = false;
    for (auto& f : fds) {
      if (f.fd < 0 || ready <= 0 || !(f.revents & (POLLIN | POLLHUP))) continue;
      char buf[4096];
      const ssize_t n = ::read(f.fd, buf, sizeof buf);
      if (n > 0) {
        (f.fd == out[0] ? r.out : r.err).append(buf, static_cast<size_t>(n));
        read_any = true;
      } else {
        ::close(f.fd);
        // poll skips negative descriptors, and the checks below read this as closed.
        f.fd = -1;
      }
    }
    if (fds[0].fd < 0 && fds[1].fd < 0) {
      if (!exited) ::waitpid(pid, &status, 0);
      break;
    }
    // An exit alone is not enough: output still in the pipes is read until a round brings nothing.
    if (exited && !read_any) break;
  }
  for (auto& f : fds) {
    if (f.fd >= 0) ::close(f.fd);
  }
  // A signal is reported as shells do: SIGKILL after the timeout gives 128 + 9 = 137. A program
  // that cannot be executed gives 127.
  r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  return r;
}

}  // namespace kel::test
