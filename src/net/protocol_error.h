// The failure raised by the codec when a string or byte block runs past the end of its array,
// when a write does not fit, or when a string is too long for the string form.
#pragma once

#include <stdexcept>
#include <string>

namespace kel::net {

class ProtocolError : public std::runtime_error {
 public:
  explicit ProtocolError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace kel::net
