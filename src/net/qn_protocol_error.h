// The failure raised by the codec when a string or byte block runs past the end of its array,
// when a write does not fit, or when a string is too long for the string form.
#pragma once

#include <stdexcept>
#include <string>

namespace QNBasicProtocolPack {

class QNProtocolError : public std::runtime_error {
 public:
  explicit QNProtocolError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace QNBasicProtocolPack
