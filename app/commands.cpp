/*
 * Holds the table that maps subcommand names to functions. The run and pack entries lead to their
 * own implementations, while motion reports on stderr that it is unavailable and returns 1.
 */
#include "app/commands.h"

#include <cstdio>

namespace kel::app {

namespace {
int not_built_yet(const char* name) {
  std::fprintf(stderr, "kel: '%s' is not available in this build yet\n", name);
  return 1;
}
int motion_command(std::span<const std::string_view>) { return not_built_yet("motion"); }
}  // namespace

const std::vector<Command>& commands() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const std::vector<Command> kCommands = {
      {"run", run_command},
      {"pack", pack_command},
      {"motion", motion_command},
  };
  return kCommands;
}

}  // namespace kel::app
