/*
 * Plays the server side of TCP connections on the loopback address for client tests. An acceptor
 * thread hands each accepted descriptor to a new handler thread, which wraps it in a TcpPeer and
 * runs the test's handler on it. The list of live descriptors, shared under the mutex, lets the
 * server's destructor wake blocked handlers before it joins them. The remaining helpers build
 * big-endian wire bytes and provide ports that refuse a connection or leave it unanswered.
 */
#include "tcp_test_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kel::test {

namespace {

int listen_on_loopback(int backlog, int& port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("test server: socket failed");
  const int one = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 makes the kernel pick a free port; getsockname reads the choice back below.
  addr.sin_port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, backlog) != 0) {
    ::close(fd);
    throw std::runtime_error(std::string("test server: cannot listen: ") + std::strerror(errno));
  }
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  port = ntohs(addr.sin_port);
  return fd;
}

}  // namespace

TcpPeer::TcpPeer(int fd, std::function<void(int)> forget) : fd_(fd), forget_(std::move(forget)) {
  // Without TCP_NODELAY the kernel could hold back small writes and merge them, which would undo
  // the one-byte pieces of drip.
  const int one = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

TcpPeer::~TcpPeer() { close(); }

std::optional<Bytes> TcpPeer::readExactly(std::size_t n, std::chrono::milliseconds timeout) {
  Bytes out(n);
  std::size_t got = 0;
  // The deadline is fixed once for all pieces: if half the bytes take 3000 of 5000 ms, the other
  // half has about 2000 left. Bytes read before giving up are dropped.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (got < n) {
    if (fd_ < 0) return std::nullopt;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // This check also keeps a negative value from poll, which would take it as "wait without
    // limit".
    if (left.count() <= 0) return std::nullopt;
    pollfd p{fd_, POLLIN, 0};
    // A timed-out or interrupted poll goes back to the top, where the deadline decides.
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t r = ::recv(fd_, out.data() + got, n - got, 0);
    if (r <= 0) return std::nullopt;
    got += static_cast<std::size_t>(r);
  }
  return out;
}

std::optional<Bytes> TcpPeer::readFrame(std::chrono::milliseconds timeout) {
  auto head = readExactly(4, timeout);
  if (!head) return std::nullopt;
  // The bytes 00 00 01 02 give 258. Widening to unsigned 32 bits first keeps a top byte of 128 or
  // more from shifting into the sign bit of an int.
  const std::uint32_t len = (std::uint32_t{(*head)[0]} << 24) | (std::uint32_t{(*head)[1]} << 16) |
                            (std::uint32_t{(*head)[2]} << 8) | (*head)[3];
  // readExactly allocates the full length up front, so a garbled header could otherwise ask for
  // almost 4 GiB; the limit is 64 MiB.
  if (len > (64u << 20)) return std::nullopt;
  // The body gets the whole timeout again, so one frame may take up to twice the given time.
  return readExactly(len, timeout);
}

void TcpPeer::send(std::span<const std::uint8_t> bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size() && fd_ >= 0) {
    // MSG_NOSIGNAL makes a write to a closed connection return an error; the default SIGPIPE would
    // end the whole test process.
    const ssize_t r = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return;  // the client went away: the test looks at what the client saw
    sent += static_cast<std::size_t>(r);
  }
}

void TcpPeer::send(const std::string& text) {
  send(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

void TcpPeer::drip(std::span<const std::uint8_t> bytes, std::chrono::microseconds gap) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    send(bytes.subspan(i, 1));
    std::this_thread::sleep_for(gap);
  }
}

void TcpPeer::close(bool reset) {
  if (fd_ < 0) return;
  if (reset) {
    linger l{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &l, sizeof l);
  }
  // Forget comes before close because the kernel may reuse the number at once, and the server's
  // destructor would then shut down an unrelated descriptor.
  if (forget_) forget_(fd_);
  ::close(fd_);
  fd_ = -1;
}

bool TcpPeer::waitClosedByClient(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::uint8_t sink[4096];
  for (;;) {
    if (fd_ < 0) return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    const ssize_t r = ::recv(fd_, sink, sizeof sink, 0);
    // A reset or other read error counts as closed too, not just an orderly end of stream.
    if (r <= 0) return true;
  }
}

TcpTestServer::TcpTestServer(Handler handler) : handler_(std::move(handler)) {
  listen_fd_ = listen_on_loopback(16, port_);
  acceptor_ = std::thread([this] { acceptLoop(); });
}

TcpTestServer::~TcpTestServer() {
  // The flag is set before the shutdown wakes accept4, so the acceptor sees it and returns. The
  // listening descriptor is closed only after the join, while no thread can still be using its
  // number.
  stopping_ = true;
  ::shutdown(listen_fd_, SHUT_RDWR);
  acceptor_.join();
  ::close(listen_fd_);
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    // Wake handlers blocked on their peer; each closes its own descriptor.
    for (int fd : live_fds_) ::shutdown(fd, SHUT_RDWR);
    // The threads are moved out so that the joins run without the lock: each handler needs the
    // mutex to forget its descriptor, and joining under it would deadlock.
    threads.swap(handlers_);
  }
  for (auto& t : threads) t.join();
}

void TcpTestServer::acceptLoop() {
  while (!stopping_) {
    const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
      if (stopping_) return;
      if (errno == EINTR || errno == ECONNABORTED) continue;
      return;
    }
    ++accepted_;
    std::lock_guard lock(mutex_);
    live_fds_.push_back(fd);
    handlers_.emplace_back([this, fd] {
      {
        TcpPeer peer(fd, [this](int closing) {
          std::lock_guard inner(mutex_);
          std::erase(live_fds_, closing);
        });
        if (handler_) handler_(peer);
      }
      // Counted after the inner scope has destroyed the peer, so a finished handler's connection
      // is already closed.
      ++finished_;
      cv_.notify_all();
    });
  }
}

bool TcpTestServer::waitFinished(int n, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return cv_.wait_for(lock, timeout, [&] { return finished_.load() >= n; });
}

UnansweringListener::UnansweringListener() {
  listen_fd_ = listen_on_loopback(0, port_);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<std::uint16_t>(port_));
  // With a backlog of 0 the accept queue holds one connection; two fillers keep it full.
  for (int i = 0; i < 2; ++i) {
    // Non-blocking, because a filler that finds the queue full would otherwise hang in connect.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    fillers_.push_back(fd);
  }
  std::this_thread::sleep_for(100ms);  // let the fillers' handshakes settle into the queue
}

UnansweringListener::~UnansweringListener() {
  for (int fd : fillers_) ::close(fd);
  ::close(listen_fd_);
}

int closed_port() {
  int port = 0;
  const int fd = listen_on_loopback(1, port);
  ::close(fd);  // nothing listens there any more
  return port;
}

Bytes be32(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
          static_cast<std::uint8_t>(v)};
}

Bytes be64(std::uint64_t v) {
  Bytes out = be32(static_cast<std::uint32_t>(v >> 32));
  Bytes low = be32(static_cast<std::uint32_t>(v));
  out.insert(out.end(), low.begin(), low.end());
  return out;
}

// The length leaves out its own four bytes, as readFrame expects: a 3-byte body is preceded by 00
// 00 00 03.
Bytes framed(std::span<const std::uint8_t> body) {
  Bytes out = be32(static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes text_bytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

Bytes verify_result(std::int64_t socketId, const std::string& message) {
  Bytes out = be64(static_cast<std::uint64_t>(socketId));
  // The message length takes two big-endian bytes, so 300 becomes 01 2C; the message must stay
  // within 65535 bytes.
  out.push_back(static_cast<std::uint8_t>(message.size() >> 8));
  out.push_back(static_cast<std::uint8_t>(message.size()));
  out.insert(out.end(), message.begin(), message.end());
  return out;
}

}  // namespace kel::test
