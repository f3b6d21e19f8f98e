/*
 * Holds the table of subcommand names and handlers, built on first use, which main searches for an
 * exact match.
 */
#include "app/commands.h"

namespace kel::app {

const std::vector<Command>& commands() {
  static const std::vector<Command> kCommands = {
      {"run", run_command},   {"pack", pack_command},     {"motion", motion_command}, {"new", new_command},
      {"lang", lang_command}, {"actors", actors_command}, {"anim", anim_command},     {"api", api_command},
  };
  return kCommands;
}

}  // namespace kel::app
