// A TCP server for the game's framed protocol: every frame is a 32-bit big-endian length and that
// many bytes; the first frame from a client is the verify frame (a bare body), each later one a
// full package (main order, sub order, body). One thread accepts, one thread per connection reads;
// a session object made per connection decides the handshake and answers the messages.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "net/c2s_basic_client_verify_info.h"
#include "net/qn_protocol_buf.h"
#include "net/s2c_basic_client_verify_result.h"
#include "server_log.h"

namespace kel::demo {

// One accepted connection as its session sees it.
class FrameConnection {
 public:
  FrameConnection(int fd, int id, std::string peer);
  ~FrameConnection();
  FrameConnection(const FrameConnection&) = delete;
  FrameConnection& operator=(const FrameConnection&) = delete;

  // Sends one frame holding `body`; any thread. False when the connection is closed or the peer
  // has not taken bytes for 5 s (the connection is then closed).
  bool Send(std::span<const std::uint8_t> body);
  // Sends a full package: main order, sub order, then the body.
  bool SendMessage(std::uint8_t mainOrder, std::uint8_t subOrder, std::span<const std::uint8_t> body);
  // Ends the connection; the reading thread sees it and ends.
  void Close();
  bool closed() const { return closed_.load(); }
  int id() const { return id_; }
  const std::string& peer() const { return peer_; }
  int fd() const { return fd_; }

 private:
  const int fd_;
  const int id_;
  const std::string peer_;
  std::mutex sendMutex_;
  std::atomic<bool> closed_{false};
};

class FrameSession {
 public:
  virtual ~FrameSession() = default;
  // The answer to the verify frame, or nullopt to refuse: the connection is then closed without an
  // answer, which a client reports as a failed login.
  virtual std::optional<BasicServer::S2C_BasicClientVerifyResult> Verify(
      const BasicServer::C2S_BasicClientVerifyInfo& info) = 0;
  // One message after the handshake. A kel::net::ProtocolError it throws (a body read past its
  // end) is logged and answered by closing the connection.
  virtual void Message(std::uint8_t mainOrder, std::uint8_t subOrder, QNBasicProtocolPack::QNProtocolBuf& body) = 0;
  // The connection ended (either side).
  virtual void Closed() {}
};

class FrameListener {
 public:
  using MakeSession = std::function<std::unique_ptr<FrameSession>(FrameConnection&)>;
  static constexpr std::int32_t kMaxFrameSize = 64 * 1024;

  // Listens on `host`:`port` (0: any free port). Throws std::runtime_error when it cannot.
  FrameListener(std::string name, const std::string& host, int port, MakeSession makeSession, ServerLog& log);
  ~FrameListener();
  FrameListener(const FrameListener&) = delete;
  FrameListener& operator=(const FrameListener&) = delete;

  int port() const { return port_; }
  // Stops accepting, closes every connection and joins every thread.
  void Stop();

 private:
  struct Worker {
    std::shared_ptr<FrameConnection> connection;
    std::thread thread;
    std::atomic<bool> done{false};
  };
  void AcceptLoop();
  void Serve(Worker& worker);
  void ReapFinished();

  const std::string name_;
  MakeSession makeSession_;
  ServerLog& log_;
  int listenFd_ = -1;
  int port_ = 0;
  int nextId_ = 1;
  std::atomic<bool> stopping_{false};
  std::thread acceptThread_;
  std::mutex workersMutex_;
  std::list<Worker> workers_;
};

}  // namespace kel::demo
