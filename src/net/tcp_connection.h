// One connected TCP socket shared by the client's threads. Closing it from any thread shuts the
// socket down, which wakes a thread blocked reading or writing it; the descriptor itself is
// released only when the last holder lets go, so no thread ever touches a reused descriptor.
#pragma once

#include <sys/uio.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "net/qn_protocol_common.h"

namespace kel::net {

class TcpConnection {
 public:
  // Takes ownership of a connected, blocking socket.
  explicit TcpConnection(int fd);
  ~TcpConnection();
  TcpConnection(const TcpConnection&) = delete;
  TcpConnection& operator=(const TcpConnection&) = delete;

  // False once closed from this side.
  bool connected() const { return !_m_bClosed.load(); }
  // Shuts the socket down both ways; later calls do nothing. Never fails.
  void close();

  // Reads what is there, up to `into.size()` bytes, blocking until something arrives. 0 when the
  // peer closed its side (or this side was closed). Throws std::system_error on a socket error.
  std::size_t readSome(std::span<std::uint8_t> into);
  // Waits until the socket can be read or `timeoutMs` passed; true when readable.
  bool waitReadable(int timeoutMs) const;
  // Writes all the frames, in order, with as few system calls as the kernel allows (one when it
  // takes them all). Throws std::system_error when the connection breaks.
  void writeFrames(const std::vector<QNBasicProtocolPack::QNBytes>& frames);

  int fd() const { return _m_iFd; }

 private:
  void _writeAll(std::vector<iovec>& iov);

  const int _m_iFd;
  std::atomic<bool> _m_bClosed{false};
};

}  // namespace kel::net
