// The plain line written when one attempt of a request or a download fails: what failed (the
// HTTP status or the transfer error), which attempt of how many, and what comes next. The host
// log stamps it with the local time.
#pragma once

#include <string>

namespace engine {
class WebRequest;
}

namespace kel::update {

// "HTTP 500 (HTTP/1.1 500 Internal Server Error)" for an error status, the transfer's error text
// otherwise.
std::string FailureCause(const engine::WebRequest& request);

// Writes "<what> <url>: attempt <n> of <total> failed: <cause>; <next>" to the host log as an
// error (n counts from 1).
void ReportFailedAttempt(const std::string& what, const std::string& url, int attempt, int total,
                         const std::string& cause, const std::string& next);

}  // namespace kel::update
