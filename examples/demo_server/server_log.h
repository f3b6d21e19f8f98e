// The demo servers' log: one line per event on the error output, "TIME NAME: text", with the time
// in UTC to the millisecond. Lines from different threads never interleave. Secrets (passwords,
// tokens) are never passed to it.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace kel::demo {

class ServerLog {
 public:
  void Line(std::string_view server, std::string_view text);

 private:
  std::mutex mutex_;
};

}  // namespace kel::demo
