// Reads the terminal on a thread of its own, so that the host's quit key (Ctrl-Q) is seen while
// the main thread is busy, even inside a script that never returns: the reader raises the quit
// flag and asks the running script to stop (engine/base/interrupt.h). Every byte read waits for
// the frame's input pass, which takes them in order.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

namespace kel::frontend {

// The byte Ctrl-Q sends (DC1): the host's quit key.
inline constexpr char kQuitKeyByte = 0x11;

class TerminalReader {
 public:
  // Starts reading `fd` (which stays open and owned by the caller).
  explicit TerminalReader(int fd);
  // Stops the thread and waits for it.
  ~TerminalReader();
  TerminalReader(const TerminalReader&) = delete;
  TerminalReader& operator=(const TerminalReader&) = delete;

  // The bytes read since the last call.
  std::string take();
  // True once Ctrl-Q has been read.
  bool quit_key() const { return quit_key_.load(std::memory_order_relaxed); }

 private:
  void run();

  int fd_;
  int wake_[2] = {-1, -1};  // a byte on it ends the thread's wait
  std::atomic<bool> quit_key_{false};
  std::mutex mutex_;
  std::string pending_;  // guarded by mutex_
  std::thread thread_;
};

}  // namespace kel::frontend
