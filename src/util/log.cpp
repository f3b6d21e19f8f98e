/*
 * Builds stamped log lines and passes them to the engine's log. Write takes the local time, and
 * Line frames the text with it and fills the placeholders.
 */
#include "util/log.h"

#include <chrono>
#include <ctime>
#include <vector>

namespace K4Engine {

// Stamp "12:00", format "{0} up" and content "x" give "[12:00] x up".
std::string Log::Line(std::string_view stamp, std::string_view format, std::span<const std::string> content) {
  // The time goes only into the outer frame; placeholders of the text itself take `content`.
  std::string framed;
  framed.reserve(stamp.size() + format.size() + 3);
  framed += '[';
  framed += stamp;
  framed += "] ";
  framed += format;
  return kel::util::FormatArgs(framed, content);
}

void Log::Write(engine::LogLevel level, std::string_view format, std::initializer_list<std::string> content) {
  // Relaxed order is enough, as the flag guards no other data.
  if (!consoleVisible.load(std::memory_order_relaxed)) return;
  std::vector<std::string> args(content);
  engine::log().write(level, Line(TimeUtility::FMT_C2_MS(), format, args));
}

std::string TimeUtility::FMT_C2_MS() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  int ms = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm local{};
  // Fills the caller's own struct, so threads logging at once share no static buffer.
  localtime_r(&t, &local);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, ms);
  return buf;
}

}  // namespace K4Engine
