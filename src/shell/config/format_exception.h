// The error a text that should hold a number but does not raises (a version part, a channel id).
// The script bridge turns it into a script error carrying its message.
#pragma once

#include <stdexcept>
#include <string>

namespace kel::config {

class FormatException : public std::runtime_error {
 public:
  explicit FormatException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kel::config
