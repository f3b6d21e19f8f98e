// A real TCP server on 127.0.0.1 for tests: it listens on a free port and runs a handler on
// its own thread for every connection it accepts. The peer's reads wait with time limits, so a
// test never hangs on a client that misbehaves.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace kel::test {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// One accepted connection, seen from the server.
class TcpPeer {
 public:
  // `forget` runs just before the descriptor is closed (the server stops tracking it).
  explicit TcpPeer(int fd, std::function<void(int)> forget = {});
  ~TcpPeer();
  TcpPeer(const TcpPeer&) = delete;
  TcpPeer& operator=(const TcpPeer&) = delete;

  // Exactly `n` bytes, or none when the client closed or `timeout` passed first.
  std::optional<Bytes> readExactly(std::size_t n, std::chrono::milliseconds timeout = 5000ms);
  // One frame's body (after its 4-byte big-endian length).
  std::optional<Bytes> readFrame(std::chrono::milliseconds timeout = 5000ms);
  // Sends every byte (one write where the kernel takes it).
  void send(std::span<const std::uint8_t> bytes);
  void send(const std::string& text);
  // Sends one byte per write, `gap` apart.
  void drip(std::span<const std::uint8_t> bytes, std::chrono::microseconds gap = 200us);
  // Closes with a FIN; with reset, with an RST (SO_LINGER 0).
  void close(bool reset = false);
  // True when the client closed its side within `timeout` (pending bytes are read and dropped).
  bool waitClosedByClient(std::chrono::milliseconds timeout = 5000ms);
  int fd() const { return fd_; }

 private:
  int fd_;
  std::function<void(int)> forget_;
};

class TcpTestServer {
 public:
  using Handler = std::function<void(TcpPeer&)>;

  explicit TcpTestServer(Handler handler);
  // Stops accepting, wakes every handler's waits and joins their threads.
  ~TcpTestServer();
  TcpTestServer(const TcpTestServer&) = delete;
  TcpTestServer& operator=(const TcpTestServer&) = delete;

  int port() const { return port_; }
  int accepted() const { return accepted_.load(); }
  // Handlers that have returned.
  int finished() const { return finished_.load(); }
  bool waitFinished(int n, std::chrono::milliseconds timeout = 10000ms);

 private:
  void acceptLoop();

  Handler handler_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> accepted_{0};
  std::atomic<int> finished_{0};
  std::mutex mutex_;
  std::condition_variable cv_;
  std::vector<int> live_fds_;          // under mutex_
  std::vector<std::thread> handlers_;  // under mutex_
  std::thread acceptor_;
};

// A listening socket on 127.0.0.1 that never accepts, its queue filled, so that a further
// connection attempt is never answered (its SYN is dropped): a host that does not answer.
class UnansweringListener {
 public:
  UnansweringListener();
  ~UnansweringListener();
  int port() const { return port_; }

 private:
  int listen_fd_ = -1;
  int port_ = 0;
  std::vector<int> fillers_;
};

// A port on 127.0.0.1 that nothing listens on (connections are refused).
int closed_port();

// Big-endian helpers for building wire bytes in tests.
Bytes be32(std::uint32_t v);
Bytes be64(std::uint64_t v);
Bytes framed(std::span<const std::uint8_t> body);
Bytes cat(std::initializer_list<Bytes> parts);
Bytes text_bytes(const std::string& s);
// A verify result body: socket id, then the custom message in the string form.
Bytes verify_result(std::int64_t socketId, const std::string& message);

}  // namespace kel::test
