// One attempt to open a TCP connection, run on its own short-lived thread and shared with the
// thread that waits for it. The waiter can give the attempt up at any time: the connecting
// thread is woken from its connect, closes whatever it opened and ends by itself (nothing is
// killed). A connection that completes after the attempt was given up is closed and ignored.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace kel::net {

class TcpConnectAttempt {
 public:
  // Receives the connected socket, under the attempt's lock and only while the attempt is
  // wanted; false refuses it (the attempt then closes it).
  using Adopt = std::function<bool(int fd)>;

  TcpConnectAttempt(std::string host, int port, Adopt adopt);
  ~TcpConnectAttempt();
  TcpConnectAttempt(const TcpConnectAttempt&) = delete;
  TcpConnectAttempt& operator=(const TcpConnectAttempt&) = delete;

  // Runs the attempt on a new detached thread that holds the attempt until it ends. Throws
  // std::system_error when no thread can be made.
  static void start(const std::shared_ptr<TcpConnectAttempt>& attempt);

  // The waiter's side.
  void waitStarted();
  // Waits `time` unless interrupted first.
  void sleepFor(std::chrono::milliseconds time);
  // Waits at most `time` for the attempt to end (or an interruption); true when it ended.
  bool waitFinished(std::chrono::milliseconds time);
  // Ends the waits above at once (the owner is shutting down).
  void interrupt();
  // Gives the attempt up unless it has ended: it stops and adopts nothing.
  void abandon();
  bool finished() const;

  // Stops a connect that is still trying after this long, even if nobody gives it up.
  static constexpr std::chrono::milliseconds kOwnTimeout{10000};

 private:
  void _run();
  // The connected socket, or -1 with `error` set.
  int _connect(std::string& error);
  bool _wanted() const;

  const std::string _m_sHost;
  const int _m_iPort;
  Adopt _m_adopt;
  int _m_iWakeFd;  // an eventfd, readable once the attempt is given up

  mutable std::mutex _m_lock;
  std::condition_variable _m_cv;
  bool _m_bStarted = false;
  bool _m_bFinished = false;
  bool _m_bInterrupted = false;
  bool _m_bAbandoned = false;
};

}  // namespace kel::net
