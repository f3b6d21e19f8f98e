// Runs a program (kel, tmux) for end-to-end tests: arguments as given, standard output and error
// captured through pipes (so neither is a terminal), killed if it outlives the time limit.
#pragma once

#include <string>
#include <vector>

namespace kel::test {

struct ProcessResult {
  int exit_code = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;
  std::string err;
};

ProcessResult run_process(const std::vector<std::string>& argv, int timeout_seconds = 120);

}  // namespace kel::test
