// The one exception type for script failures seen from the host: a Lua error (syntax, runtime,
// a missing contract function) with its chunk name, line and traceback in the message.
#pragma once

#include <stdexcept>
#include <string>

namespace kel::bridge {

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace kel::bridge
