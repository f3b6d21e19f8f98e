// The engine's log: three levels, any number of sinks (standard error, a file, an in-memory
// capture for tests). Safe to call from any thread; sinks are called under the log's lock.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

const char* to_string(LogLevel level);

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(LogLevel level, std::string_view line) = 0;
};

// Standard error; coloured (warnings yellow, errors red) when stderr is a terminal.
class StderrSink final : public LogSink {
 public:
  explicit StderrSink(LogLevel minimum = LogLevel::Info);
  void write(LogLevel level, std::string_view line) override;

 private:
  LogLevel minimum_;
  bool colour_;
};

// Appends lines to a file, flushed per line so a crash loses nothing already logged.
class FileSink final : public LogSink {
 public:
  // Throws std::runtime_error when the file cannot be opened for appending.
  explicit FileSink(const std::string& path);
  ~FileSink() override;
  void write(LogLevel level, std::string_view line) override;

 private:
  struct File;
  std::unique_ptr<File> file_;
};

struct LogEntry {
  LogLevel level;
  std::string line;
};

// Keeps every line in memory; tests read it through LogCapture.
class MemorySink final : public LogSink {
 public:
  void write(LogLevel level, std::string_view line) override;
  std::vector<LogEntry> entries() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogEntry> entries_;
};

class Logger {
 public:
  // The process's one engine log. Starts with a standard-error sink.
  static Logger& instance();

  void info(std::string_view line) { write(LogLevel::Info, line); }
  void warning(std::string_view line) { write(LogLevel::Warning, line); }
  void error(std::string_view line) { write(LogLevel::Error, line); }
  void write(LogLevel level, std::string_view line);

  void add_sink(std::shared_ptr<LogSink> sink);
  void remove_sink(const std::shared_ptr<LogSink>& sink);
  // Replaces the standard-error sink (nullptr: no console output).
  void set_console(std::shared_ptr<LogSink> sink);

 private:
  Logger();
  std::mutex mutex_;
  std::shared_ptr<LogSink> console_;
  std::vector<std::shared_ptr<LogSink>> sinks_;
};

inline Logger& log() { return Logger::instance(); }

// Captures the log while alive. With quiet set, the console sink is silenced meanwhile.
class LogCapture {
 public:
  explicit LogCapture(bool quiet = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogEntry> entries() const { return sink_->entries(); }
  // Number of lines containing `text`, at `level` (a LogLevel as int) or at any level for -1.
  int count(std::string_view text, int level = -1) const;
  bool contains(std::string_view text, int level = -1) const { return count(text, level) > 0; }
  std::string text() const;  // all lines joined by '\n'
  void clear() { sink_->clear(); }

 private:
  std::shared_ptr<MemorySink> sink_;
  bool quiet_;
};

}  // namespace engine
