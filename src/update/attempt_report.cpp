/*
 * Puts the cause of a failed request into words and writes the log line for a failed attempt.
 */
#include "update/attempt_report.h"

#include "engine/web/web_request.h"
#include "util/log.h"

namespace kel::update {

std::string FailureCause(const engine::WebRequest& request) {
  if (request.isHttpError()) {
    std::string cause = "HTTP " + std::to_string(request.responseCode());
    if (!request.error().empty()) cause += " (" + request.error() + ")";
    return cause;
  }
  // Without an HTTP error the transfer's own text comes first, then a bare status; code 0 with no
  // text means no answer was recorded.
  if (!request.error().empty()) return request.error();
  if (request.responseCode() != 0) return "HTTP " + std::to_string(request.responseCode());
  return "the transfer ended without an answer";
}

void ReportFailedAttempt(const std::string& what, const std::string& url, int attempt, int total,
                         const std::string& cause, const std::string& next) {
  K4Engine::Log::E("{0} {1}: attempt {2} of {3} failed: {4}; {5}", what, url, attempt, total, cause, next);
}

}  // namespace kel::update
