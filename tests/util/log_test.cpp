// The host log: "[local time] text" lines with numbered placeholders.
#include "util/log.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

using engine::LogLevel;
using K4Engine::Log;

const std::regex kStamped(R"(^\[(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3})\] (.*)$)");

// The one line written, split into stamp and text.
std::pair<std::string, std::string> only_line(const engine::LogCapture& capture, LogLevel level) {
  auto entries = capture.entries();
  EXPECT_EQ(entries.size(), 1u);
  if (entries.empty()) return {};
  EXPECT_EQ(entries[0].level, level);
  std::smatch m;
  if (!std::regex_match(entries[0].line, m, kStamped)) {
    ADD_FAILURE() << "not a stamped line: " << entries[0].line;
    return {};
  }
  return {m[1], m[2]};
}

TEST(Log, LevelsAndPlaceholders) {
  struct Case {
    const char* name;
    void (*write)();
    LogLevel level;
    const char* text;
  };
  const Case cases[] = {
      {"error with one argument", [] { Log::E("load {0}", "x"); }, LogLevel::Error, "load x"},
      {"warning, arguments out of order", [] { Log::W("{1}/{0}", "a", 2); }, LogLevel::Warning, "2/a"},
      {"information without arguments", [] { Log::I("plain"); }, LogLevel::Info, "plain"},
      // The time fills only the outer frame: the text's own {0} is the first argument.
      {"text holding {0}", [] { Log::E("{0} at {0}", "here"); }, LogLevel::Error, "here at here"},
      {"a {0} without argument stays", [] { Log::I("left {0}"); }, LogLevel::Info, "left {0}"},
  };
  for (const auto& c : cases) {
    engine::LogCapture capture;
    c.write();
    EXPECT_EQ(only_line(capture, c.level).second, c.text) << c.name;
  }
}

TEST(Log, StampIsTheLocalTimeNow) {
  engine::LogCapture capture;
  const std::string before = K4Engine::TimeUtility::FMT_C2_MS();
  Log::E("load {0}", "x");
  const std::string after = K4Engine::TimeUtility::FMT_C2_MS();
  const std::string stamp = only_line(capture, LogLevel::Error).first;
  // Same width and order as the clock's text: comparing the texts compares the times.
  EXPECT_LE(before, stamp);
  EXPECT_LE(stamp, after);
}

TEST(Log, NothingIsWrittenWhileTheConsoleIsHidden) {
  engine::LogCapture capture;
  Log::consoleVisible = false;
  Log::I("a");
  Log::W("b {0}", 1);
  Log::E("c");
  Log::consoleVisible = true;
  EXPECT_TRUE(capture.entries().empty());
  Log::I("d");
  EXPECT_EQ(capture.entries().size(), 1u);
}

}  // namespace
