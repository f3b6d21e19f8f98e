/*
 * Formats one event and writes it to stderr. The time is read and formatted before the lock is
 * taken, so threads wait for each other only during the write and flush.
 */
#include "server_log.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace kel::demo {

void ServerLog::Line(std::string_view server, std::string_view text) {
  const auto now = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &tm);
  std::lock_guard lock(mutex_);
  // The explicit lengths matter because a string_view need not end in a null.
  std::fprintf(stderr, "%s.%03dZ %.*s: %.*s\n", stamp, static_cast<int>(ms), static_cast<int>(server.size()),
               server.data(), static_cast<int>(text.size()), text.data());
  std::fflush(stderr);
}

}  // namespace kel::demo
