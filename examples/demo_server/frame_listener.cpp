/*
 * Accepts TCP connections on one thread and gives each its own worker thread, which cuts the
 * incoming bytes into frames and hands them to a session. The first frame goes to Verify, and
 * later ones reach Message only after Verify has given an answer. Sends may come from other
 * threads, so each connection serialises them with its own mutex. The worker list is guarded by
 * workersMutex_, and Stop joins the accept thread before it closes and joins the workers, so that
 * none can be added meanwhile.
 */
#include "frame_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "net/frame_splitter.h"
#include "net/protocol_error.h"

namespace kel::demo {

FrameConnection::FrameConnection(int fd, int id, std::string peer) : fd_(fd), id_(id), peer_(std::move(peer)) {}

// The descriptor is released only here. Close merely shuts the socket down, so its number cannot
// be reused while the reading thread still polls it.
FrameConnection::~FrameConnection() { ::close(fd_); }

bool FrameConnection::Send(std::span<const std::uint8_t> body) {
  std::vector<std::uint8_t> frame(4 + body.size());
  const auto n = static_cast<std::uint32_t>(body.size());
  // The length leaves out its own four bytes: a body of 300 bytes starts with 00 00 01 2C.
  frame[0] = static_cast<std::uint8_t>(n >> 24);
  frame[1] = static_cast<std::uint8_t>(n >> 16);
  frame[2] = static_cast<std::uint8_t>(n >> 8);
  frame[3] = static_cast<std::uint8_t>(n);
  std::memcpy(frame.data() + 4, body.data(), body.size());
  // Held for the whole loop, because send may take part of a frame and another thread's bytes
  // would then land in the middle of it.
  std::lock_guard lock(sendMutex_);
  std::size_t sent = 0;
  while (sent < frame.size() && !closed_) {
    // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that would end
    // the process.
    const ssize_t w = ::send(fd_, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
    if (w < 0 && errno == EINTR) continue;
    // The send timeout set at accept also arrives here, as EAGAIN. Part of the frame may already
    // be out, so the stream cannot be carried on and the connection is closed.
    if (w <= 0) {
      Close();
      return false;
    }
    sent += static_cast<std::size_t>(w);
  }
  return sent == frame.size();
}

bool FrameConnection::SendMessage(std::uint8_t mainOrder, std::uint8_t subOrder, std::span<const std::uint8_t> body) {
  std::vector<std::uint8_t> package(2 + body.size());
  package[0] = mainOrder;
  package[1] = subOrder;
  std::memcpy(package.data() + 2, body.data(), body.size());
  return Send(package);
}

void FrameConnection::Close() {
  // The flag is set before the shutdown wakes the reader, so Serve can tell our own close from the
  // client's.
  if (!closed_.exchange(true)) ::shutdown(fd_, SHUT_RDWR);
}

FrameListener::FrameListener(std::string name, const std::string& host, int port, MakeSession makeSession,
                             ServerLog& log)
    : name_(std::move(name)), makeSession_(std::move(makeSession)), log_(log) {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
  const int one = 1;
  ::setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(port));
  // Takes dotted IPv4 addresses only; a name such as "localhost" is refused.
  if (::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1) {
    ::close(listenFd_);
    throw std::runtime_error("not an IPv4 address: " + host);
  }
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 64) != 0) {
    // Kept before close, which may overwrite errno.
    const std::string why = std::strerror(errno);
    ::close(listenFd_);
    throw std::runtime_error("cannot listen on " + host + ":" + std::to_string(port) + ": " + why);
  }
  socklen_t len = sizeof addr;
  ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
  // Read back from the socket, since port 0 lets the system choose.
  port_ = ntohs(addr.sin_port);
  acceptThread_ = std::thread([this] { AcceptLoop(); });
}

FrameListener::~FrameListener() { Stop(); }

void FrameListener::Stop() {
  if (stopping_.exchange(true)) return;
  ::shutdown(listenFd_, SHUT_RDWR);
  if (acceptThread_.joinable()) acceptThread_.join();
  ::close(listenFd_);
  std::lock_guard lock(workersMutex_);
  // Every connection is closed before the first join, so the workers wind down together instead of
  // one after another. Serve itself does not take workersMutex_, so joining while holding it does
  // not block them.
  for (auto& w : workers_) w.connection->Close();
  for (auto& w : workers_)
    if (w.thread.joinable()) w.thread.join();
  workers_.clear();
}

void FrameListener::AcceptLoop() {
  while (!stopping_) {
    pollfd p{listenFd_, POLLIN, 0};
    // The 200 ms limit bounds how long a stop can go unnoticed.
    if (::poll(&p, 1, 200) <= 0) continue;
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    const int fd = ::accept4(listenFd_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_CLOEXEC);
    if (fd < 0) continue;
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    // A client that stops reading cannot hold a sending thread for ever.
    timeval sendTimeout{5, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);
    char ip[INET_ADDRSTRLEN] = "?";
    ::inet_ntop(AF_INET, &peer.sin_addr, ip, sizeof ip);
    // Finished workers are collected when the next client arrives; until then they stay in the
    // list with their sockets open.
    ReapFinished();
    std::lock_guard lock(workersMutex_);
    if (stopping_) {
      ::close(fd);
      break;
    }
    auto& w = workers_.emplace_back();
    w.connection =
        std::make_shared<FrameConnection>(fd, nextId_++, std::string(ip) + ":" + std::to_string(ntohs(peer.sin_port)));
    // The thread keeps a reference to its list element. std::list leaves elements in place while
    // others are added or erased; a vector would move them. The connection must be set before the
    // thread starts.
    w.thread = std::thread([this, &w] { Serve(w); });
  }
}

void FrameListener::ReapFinished() {
  std::lock_guard lock(workersMutex_);
  for (auto it = workers_.begin(); it != workers_.end();) {
    if (it->done) {
      // `done` is set shortly before Serve returns, so the join waits for the session to be
      // destroyed before erasing the worker drops its connection.
      it->thread.join();
      it = workers_.erase(it);
    } else {
      ++it;
    }
  }
}

void FrameListener::Serve(Worker& worker) {
  FrameConnection& c = *worker.connection;
  const std::string who = "connection " + std::to_string(c.id()) + " from " + c.peer();
  log_.Line(name_, who + " opened");
  std::unique_ptr<FrameSession> session = makeSession_(c);
  net::FrameSplitter splitter(4096, kMaxFrameSize, 16384);
  bool verified = false;
  std::string endReason = "closed by the client";
  try {
    while (!stopping_ && !c.closed()) {
      pollfd p{c.fd(), POLLIN, 0};
      const int ready = ::poll(&p, 1, 200);
      if (ready < 0 && errno != EINTR) throw std::runtime_error(std::strerror(errno));
      if (ready <= 0) continue;
      auto room = splitter.prepare(16384);
      const ssize_t n = ::recv(c.fd(), room.data(), room.size(), 0);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) {
        // Our own Close marks the connection before it shuts the socket down.
        if (c.closed() && endReason == "closed by the client") endReason = "closed by the server";
        break;
      }
      splitter.commit(static_cast<std::size_t>(n));
      // One recv may hold several frames or only part of one; the callback runs for each complete
      // frame.
      splitter.split([&](QNBasicProtocolPack::QNBytes&& body) {
        // Drops frames that arrived in the same read behind one that closed the connection, such
        // as a refused handshake.
        if (c.closed()) return;
        if (!verified) {
          BasicServer::C2S_BasicClientVerifyInfo info;
          info.readPackage(std::move(body));
          auto answer = session->Verify(info);
          if (!answer) {
            endReason = "refused at the handshake";
            c.Close();
            return;
          }
          verified = true;
          c.Send(answer->makePackage());
          return;
        }
        if (body.size() < 2) throw net::ProtocolError("a message shorter than its two order bytes");
        const std::uint8_t mainOrder = body[0], subOrder = body[1];
        QNBasicProtocolPack::QNProtocolBuf buf(std::move(body));
        // Skips the two order bytes, so the session reads from the start of the body.
        buf.setPosition(2);
        session->Message(mainOrder, subOrder, buf);
      });
    }
    if (stopping_) endReason = "server stopping";
  } catch (const std::exception& e) {
    endReason = std::string("bad input: ") + e.what();
  }
  c.Close();
  session->Closed();
  log_.Line(name_, who + " ended (" + endReason + ")");
  worker.done = true;
}

}  // namespace kel::demo
