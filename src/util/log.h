// The host log: Log.I / Log.W / Log.E write "[local time] text" lines to the engine's log, the
// text's numbered placeholders filled from the arguments. Callable from any thread.
#pragma once

#include <atomic>
#include <span>
#include <string>
#include <string_view>

#include "engine/base/logger.h"
#include "util/format.h"

namespace K4Engine {

class Log {
 public:
  // While false, nothing is written.
  static inline std::atomic<bool> consoleVisible{true};

  template <class... Args>
  static void I(std::string_view format, const Args&... content) {
    Write(engine::LogLevel::Info, format, {kel::util::ToText(content)...});
  }
  template <class... Args>
  static void W(std::string_view format, const Args&... content) {
    Write(engine::LogLevel::Warning, format, {kel::util::ToText(content)...});
  }
  template <class... Args>
  static void E(std::string_view format, const Args&... content) {
    Write(engine::LogLevel::Error, format, {kel::util::ToText(content)...});
  }
  static void Write(engine::LogLevel level, std::string_view format, std::initializer_list<std::string> content);
  // The line Write would produce for `format` at `stamp` (exposed for the script bindings).
  static std::string Line(std::string_view stamp, std::string_view format, std::span<const std::string> content);
};

class TimeUtility {
 public:
  // The local time now as "yyyy-MM-dd HH:mm:ss.fff".
  static std::string FMT_C2_MS();
};

}  // namespace K4Engine
