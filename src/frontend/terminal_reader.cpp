#include "frontend/terminal_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "engine/base/interrupt.h"

namespace kel::frontend {

TerminalReader::TerminalReader(int fd) : fd_(fd) {
  if (::pipe(wake_) != 0) throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
  thread_ = std::thread([this] { run(); });
}

TerminalReader::~TerminalReader() {
  const char stop = 1;
  while (::write(wake_[1], &stop, 1) < 0 && errno == EINTR) {
  }
  thread_.join();
  ::close(wake_[0]);
  ::close(wake_[1]);
}

std::string TerminalReader::take() {
  std::lock_guard lock(mutex_);
  std::string out;
  out.swap(pending_);
  return out;
}

void TerminalReader::run() {
  // Signals are for the main thread: its handlers restore the terminal and stop the process.
  sigset_t all;
  sigfillset(&all);
  ::pthread_sigmask(SIG_BLOCK, &all, nullptr);
  char buf[4096];
  for (;;) {
    pollfd p[2] = {{fd_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    if (::poll(p, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (p[1].revents) return;
    if (p[0].revents & (POLLERR | POLLNVAL)) return;
    if (!(p[0].revents & (POLLIN | POLLHUP))) continue;
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return;  // the terminal is gone
    // Ctrl-Q's byte (DC1) occurs in no escape sequence and no UTF-8 sequence: a plain search.
    if (std::memchr(buf, kQuitKeyByte, static_cast<size_t>(n))) {
      quit_key_.store(true, std::memory_order_relaxed);
      engine::request_script_interrupt();
    }
    std::lock_guard lock(mutex_);
    pending_.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace kel::frontend
