/*
 * Fans each log line out to a console sink and a list of further sinks, all under one mutex, so
 * lines from different threads reach the sinks one at a time. MemorySink has a lock of its own
 * because its entries are also read from outside the logger. LogCapture joins the two: it
 * registers a MemorySink for its lifetime and searches a copy of what arrived.
 */
#include "engine/base/logger.h"

#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace engine {

const char* to_string(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  // Reached only for a value outside the three enumerators, such as one made by a cast.
  return "?";
}

StderrSink::StderrSink(LogLevel minimum) : minimum_(minimum), colour_(isatty(STDERR_FILENO) == 1) {}

void StderrSink::write(LogLevel level, std::string_view line) {
  if (level < minimum_) return;
  const char* on = "";
  const char* off = "";
  if (colour_ && level != LogLevel::Info) {
    on = level == LogLevel::Warning ? "\x1b[33m" : "\x1b[31m";
    off = "\x1b[0m";
  }
  // A string_view need not end in a null byte, so its length is passed as the precision, which
  // printf takes as an int.
  std::fprintf(stderr, "%s%.*s%s\n", on, static_cast<int>(line.size()), line.data(), off);
}

struct FileSink::File {
  std::FILE* f = nullptr;
};

FileSink::FileSink(const std::string& path) : file_(std::make_unique<File>()) {
  file_->f = std::fopen(path.c_str(), "a");
  if (!file_->f) throw std::runtime_error("cannot open log file '" + path + "'");
}

FileSink::~FileSink() {
  if (file_->f) std::fclose(file_->f);
}

void FileSink::write(LogLevel level, std::string_view line) {
  std::fprintf(file_->f, "%s: %.*s\n", to_string(level), static_cast<int>(line.size()), line.data());
  std::fflush(file_->f);
}

void MemorySink::write(LogLevel level, std::string_view line) {
  std::lock_guard lock(mutex_);
  entries_.push_back({level, std::string(line)});
}

std::vector<LogEntry> MemorySink::entries() const {
  std::lock_guard lock(mutex_);
  // Returns a copy, so the caller can walk it while other threads keep writing.
  return entries_;
}

void MemorySink::clear() {
  std::lock_guard lock(mutex_);
  entries_.clear();
}

Logger& Logger::instance() {
  static Logger logger;
  return logger;
}

Logger::Logger() : console_(std::make_shared<StderrSink>()) {}

void Logger::write(LogLevel level, std::string_view line) {
  // std::mutex is not recursive, so a sink's write must not log through this Logger again.
  std::lock_guard lock(mutex_);
  if (console_) console_->write(level, line);
  for (auto& sink : sinks_) sink->write(level, line);
}

void Logger::add_sink(std::shared_ptr<LogSink> sink) {
  std::lock_guard lock(mutex_);
  sinks_.push_back(std::move(sink));
}

void Logger::remove_sink(const std::shared_ptr<LogSink>& sink) {
  std::lock_guard lock(mutex_);
  // Compares pointers, so the caller must pass the same sink it added; one that is not in the list
  // changes nothing.
  std::erase(sinks_, sink);
}

void Logger::set_console(std::shared_ptr<LogSink> sink) {
  std::lock_guard lock(mutex_);
  console_ = std::move(sink);
}

LogCapture::LogCapture(bool quiet) : sink_(std::make_shared<MemorySink>()), quiet_(quiet) {
  Logger::instance().add_sink(sink_);
  if (quiet_) Logger::instance().set_console(nullptr);
}

LogCapture::~LogCapture() {
  Logger::instance().remove_sink(sink_);
  if (quiet_) Logger::instance().set_console(std::make_shared<StderrSink>());
}

int LogCapture::count(std::string_view text, int level) const {
  int n = 0;
  for (const auto& e : sink_->entries()) {
    // A negative level turns this filter off.
    if (level >= 0 && static_cast<int>(e.level) != level) continue;
    if (e.line.find(text) != std::string::npos) ++n;
  }
  return n;
}

std::string LogCapture::text() const {
  std::string out;
  for (const auto& e : sink_->entries()) {
    out += e.line;
    out += '\n';
  }
  return out;
}

}  // namespace engine
