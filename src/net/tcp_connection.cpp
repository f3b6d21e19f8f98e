/*
 * Owns a connected socket, reading whatever has arrived and writing batches of frames with
 * gathered sends. Ending it takes two steps: close() only shuts the socket down, and the
 * destructor releases the descriptor. A thread still reading or writing while the object lives
 * therefore cannot hit a number the system has reused.
 */
#include "net/tcp_connection.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>

namespace kel::net {

TcpConnection::TcpConnection(int fd) : _m_iFd(fd) {}

TcpConnection::~TcpConnection() { ::close(_m_iFd); }

void TcpConnection::close() {
  // The exchange lets one caller through, however many threads close at once; the shutdown then
  // wakes a blocked recv.
  if (_m_bClosed.exchange(true)) return;
  ::shutdown(_m_iFd, SHUT_RDWR);
}

std::size_t TcpConnection::readSome(std::span<std::uint8_t> into) {
  for (;;) {
    const ssize_t n = ::recv(_m_iFd, into.data(), into.size(), 0);
    // For a non-empty span, 0 means the stream has ended.
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    throw std::system_error(errno, std::generic_category(), "socket read");
  }
}

bool TcpConnection::waitReadable(int timeoutMs) const {
  pollfd p{_m_iFd, POLLIN, 0};
  for (;;) {
    const int r = ::poll(&p, 1, timeoutMs);
    // Hang-ups and socket errors count as readable too, and the next read reports them.
    if (r >= 0) return r > 0;
    if (errno != EINTR) return true;  // let the read report the failure
  }
}

void TcpConnection::writeFrames(const std::vector<QNBasicProtocolPack::QNBytes>& frames) {
  std::vector<iovec> iov;
  iov.reserve(std::min<std::size_t>(frames.size(), IOV_MAX));
  for (const auto& f : frames) {
    if (f.empty()) continue;
    iov.push_back({const_cast<std::uint8_t*>(f.data()), f.size()});
    // The kernel refuses longer lists, so with a limit of 1024, 2500 non-empty frames go out as
    // 1024, 1024 and 452.
    if (iov.size() == IOV_MAX) {
      _writeAll(iov);
      iov.clear();
    }
  }
  if (!iov.empty()) _writeAll(iov);
}

void TcpConnection::_writeAll(std::vector<iovec>& iov) {
  std::size_t first = 0;
  while (first < iov.size()) {
    msghdr msg{};
    msg.msg_iov = iov.data() + first;
    msg.msg_iovlen = iov.size() - first;
    // No SIGPIPE when the peer has gone: the error comes back as EPIPE instead.
    const ssize_t n = ::sendmsg(_m_iFd, &msg, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "socket write");
    }
    // Step past what the kernel took; a partial write resumes inside a frame.
    auto left = static_cast<std::size_t>(n);
    // With frames of 10 and 20 bytes and 15 sent, the first is passed over and the second resumes
    // 5 bytes in with 15 to go. The entries are changed in place, so the list cannot be sent
    // again.
    while (first < iov.size() && left >= iov[first].iov_len) {
      left -= iov[first].iov_len;
      ++first;
    }
    if (left > 0) {
      iov[first].iov_base = static_cast<std::uint8_t*>(iov[first].iov_base) + left;
      iov[first].iov_len -= left;
    }
  }
}

}  // namespace kel::net
