/*
 * Opens a TCP connection on a detached thread while another thread waits for it or gives it up.
 * The worker marks itself started, connects without holding the lock, offers the socket to the
 * adopt callback under the lock and then marks itself finished. One mutex guards the flags, and a
 * condition variable announces start, finish and interruption. Giving up goes through an eventfd
 * instead, because the worker sits in poll, which a condition variable cannot wake.
 */
#include "net/tcp_connect_attempt.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "engine/base/logger.h"

namespace kel::net {

TcpConnectAttempt::TcpConnectAttempt(std::string host, int port, Adopt adopt)
    : _m_sHost(std::move(host)), _m_iPort(port), _m_adopt(std::move(adopt)) {
  _m_iWakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (_m_iWakeFd < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
}

TcpConnectAttempt::~TcpConnectAttempt() { ::close(_m_iWakeFd); }

void TcpConnectAttempt::start(const std::shared_ptr<TcpConnectAttempt>& attempt) {
  // The captured shared pointer keeps the mutex and the eventfd alive until _run returns, even
  // when the waiter has dropped its own.
  std::thread([attempt] { attempt->_run(); }).detach();
}

void TcpConnectAttempt::waitStarted() {
  std::unique_lock lock(_m_lock);
  _m_cv.wait(lock, [&] { return _m_bStarted; });
}

void TcpConnectAttempt::sleepFor(std::chrono::milliseconds time) {
  std::unique_lock lock(_m_lock);
  // Nothing resets the interrupted flag, so every later sleep returns at once as well.
  _m_cv.wait_for(lock, time, [&] { return _m_bInterrupted; });
}

bool TcpConnectAttempt::waitFinished(std::chrono::milliseconds time) {
  std::unique_lock lock(_m_lock);
  _m_cv.wait_for(lock, time, [&] { return _m_bFinished || _m_bInterrupted; });
  // The wait also ends on an interruption, so the flag is returned rather than the wait's own
  // result; false means timed out or interrupted.
  return _m_bFinished;
}

void TcpConnectAttempt::interrupt() {
  {
    std::lock_guard lock(_m_lock);
    _m_bInterrupted = true;
  }
  _m_cv.notify_all();
}

void TcpConnectAttempt::abandon() {
  {
    std::lock_guard lock(_m_lock);
    if (_m_bFinished) return;
    _m_bAbandoned = true;
  }
  // An eventfd takes eight-byte writes. Nothing reads the count back, so it stays readable and
  // also ends a poll that begins later.
  const std::uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(_m_iWakeFd, &one, sizeof one);
}

bool TcpConnectAttempt::finished() const {
  std::lock_guard lock(_m_lock);
  return _m_bFinished;
}

bool TcpConnectAttempt::_wanted() const {
  std::lock_guard lock(_m_lock);
  return !_m_bAbandoned;
}

void TcpConnectAttempt::_run() {
  {
    std::lock_guard lock(_m_lock);
    _m_bStarted = true;
  }
  _m_cv.notify_all();

  std::string error;
  const int fd = _connect(error);
  bool logFailure = false;
  {
    std::lock_guard lock(_m_lock);
    if (fd >= 0) {
      // Adopted under the lock, so a waiter that gives up either sees the connection stored or
      // knows it never will be.
      if (_m_bAbandoned || !_m_adopt || !_m_adopt(fd)) ::close(fd);
    } else {
      // A failure after the attempt was given up is expected and stays out of the log.
      logFailure = !_m_bAbandoned;
    }
    _m_adopt = nullptr;  // let go of the owner now, not when the last holder drops the attempt
  }
  // Logged before the attempt counts as finished, so a waiter that saw it end sees the line too.
  if (logFailure) engine::log().error("Connect " + _m_sHost + ":" + std::to_string(_m_iPort) + " Fail Mes: " + error);
  {
    std::lock_guard lock(_m_lock);
    _m_bFinished = true;
  }
  _m_cv.notify_all();
}

int TcpConnectAttempt::_connect(std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  // Name resolution blocks and cannot be woken; an attempt given up meanwhile ends right after.
  const std::string port = std::to_string(_m_iPort);
  if (_m_iPort < 0 || _m_iPort > 65535) {
    error = "port " + port + " is out of range";
    return -1;
  }
  const int rc = ::getaddrinfo(_m_sHost.c_str(), port.c_str(), &hints, &found);
  if (rc != 0) {
    error = std::string("cannot resolve the host: ") + ::gai_strerror(rc);
    return -1;
  }
  // The clock starts after name resolution and covers all addresses together: if the first uses 9
  // of the 10 seconds, the next has 1 left.
  const auto deadline = std::chrono::steady_clock::now() + kOwnTimeout;
  int connected = -1;
  error = "no address to connect to";
  for (addrinfo* a = found; a && connected < 0 && _wanted(); a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      error = std::strerror(errno);
      continue;
    }
    int err = 0;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      err = errno;
      if (err == EINPROGRESS) {
        // Stands as the result when the loop ends because the deadline has passed.
        err = ETIMEDOUT;
        for (;;) {
          const auto left =
              std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
          if (left.count() <= 0) break;
          pollfd p[2] = {{fd, POLLOUT, 0}, {_m_iWakeFd, POLLIN, 0}};
          const int r = ::poll(p, 2, static_cast<int>(left.count()));
          // Going round again recomputes the time left, so signals do not extend the deadline.
          if (r < 0 && errno == EINTR) continue;
          if (r < 0) {
            err = errno;
            break;
          }
          // Checked before the socket, so a connect that completes just as the attempt is given up
          // still counts as cancelled.
          if (p[1].revents) {
            err = ECANCELED;
            break;
          }
          if (p[0].revents) {
            socklen_t len = sizeof err;
            // Being writable only says that the connect has ended; SO_ERROR says how, with 0 for
            // success.
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0) err = errno;
            break;
          }
        }
      }
    }
    if (err == 0) {
      // The receive and send threads block on the socket.
      const int flags = ::fcntl(fd, F_GETFL);
      if (flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) {
        connected = fd;
        break;
      }
      err = errno;
    }
    // Each failed address overwrites the text, so the caller sees the last failure.
    error = std::strerror(err);
    ::close(fd);
  }
  ::freeaddrinfo(found);
  return connected;
}

}  // namespace kel::net
