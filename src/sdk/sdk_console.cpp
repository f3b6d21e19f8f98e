/*
 * Keeps a bounded list of text lines, fed by callers and by a log sink that puts the level in
 * brackets before the message. Secrets are replaced as lines come in, so what is stored already
 * carries the mask. One mutex guards both the lines and the list of secrets.
 */
#include "sdk/sdk_console.h"

namespace kel::sdk {

namespace {

class ConsoleSink final : public engine::LogSink {
 public:
  explicit ConsoleSink(SdkConsole& console) : console_(console) {}
  void write(engine::LogLevel level, std::string_view line) override {
    console_.add_line("[" + std::string(engine::to_string(level)) + "] " + std::string(line));
  }

 private:
  SdkConsole& console_;
};

// The search resumes behind the inserted mask; otherwise a secret such as "hidden", which occurs
// in the mask itself, would be found again without end.
std::string mask_in(std::string text, const std::vector<std::string>& secrets) {
  for (const auto& s : secrets) {
    for (size_t at = text.find(s); at != std::string::npos;
         at = text.find(s, at + std::string_view(SdkConsole::kMask).size()))
      text.replace(at, s.size(), SdkConsole::kMask);
  }
  return text;
}

}  // namespace

SdkConsole& SdkConsole::instance() {
  static SdkConsole console;
  return console;
}

void SdkConsole::add_line(std::string_view text) {
  std::lock_guard<std::mutex> guard(lock_);
  size_t start = 0;
  // The bound includes text.size(), so an empty text still adds one empty line, and "a" followed
  // by a line feed adds "a" and an empty line.
  while (start <= text.size()) {
    const size_t end = std::min(text.find('\n', start), text.size());
    lines_.push_back(mask_in(std::string(text.substr(start, end - start)), secrets_));
    start = end + 1;
  }
  while (lines_.size() > kMaxLines) lines_.pop_front();
}

void SdkConsole::add_secret(std::string_view secret) {
  if (secret.size() < 4) return;
  std::lock_guard<std::mutex> guard(lock_);
  for (const auto& s : secrets_)
    if (s == secret) return;
  secrets_.emplace_back(secret);
}

std::string SdkConsole::masked(std::string_view text) const {
  std::lock_guard<std::mutex> guard(lock_);
  return mask_in(std::string(text), secrets_);
}

std::vector<std::string> SdkConsole::tail(size_t count) const {
  std::lock_guard<std::mutex> guard(lock_);
  const size_t n = std::min(count, lines_.size());
  return {lines_.end() - static_cast<std::ptrdiff_t>(n), lines_.end()};
}

size_t SdkConsole::size() const {
  std::lock_guard<std::mutex> guard(lock_);
  return lines_.size();
}

void SdkConsole::clear() {
  std::lock_guard<std::mutex> guard(lock_);
  lines_.clear();
}

// sink_ doubles as the on/off state, so repeating a call changes nothing. The pointer is kept to
// hand the same sink back for removal.
void SdkConsole::listen_to_log(bool on) {
  if (on && !sink_) {
    sink_ = std::make_shared<ConsoleSink>(*this);
    engine::log().add_sink(sink_);
  } else if (!on && sink_) {
    engine::log().remove_sink(sink_);
    sink_.reset();
  }
}

}  // namespace kel::sdk
