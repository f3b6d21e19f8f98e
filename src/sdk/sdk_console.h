// The on-screen log of the platform bridge, on this host a console of text lines: every log
// message while it listens to the log, and the lines scripts add with UniversalSDK.LogScreen.
// Appended under a lock from any thread; the oldest lines go beyond a cap. Tokens and signatures
// the platform has answered with are masked in every line it keeps.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/logger.h"

namespace kel::sdk {

class SdkConsole {
 public:
  static constexpr size_t kMaxLines = 3000;
  // What a secret is shown as.
  static constexpr const char* kMask = "<hidden>";

  static SdkConsole& instance();

  // Any thread. A line with line feeds becomes several lines.
  void add_line(std::string_view text);
  // Any thread: `secret` is masked in lines added from now on (texts shorter than 4 are not taken).
  void add_secret(std::string_view secret);
  // `text` with every registered secret replaced by kMask.
  std::string masked(std::string_view text) const;
  // The newest `count` lines, oldest first.
  std::vector<std::string> tail(size_t count) const;
  size_t size() const;
  void clear();

  // Copies every log line into the console while `on` (a sink on the engine's log).
  void listen_to_log(bool on);

 private:
  mutable std::mutex lock_;
  std::deque<std::string> lines_;
  std::vector<std::string> secrets_;
  std::shared_ptr<engine::LogSink> sink_;
};

}  // namespace kel::sdk
