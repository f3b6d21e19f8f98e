// kel new FOLDER: writes the starter game (tools/starter) into a new or empty folder.
#include <cstdio>
#include <string>

#include "app/commands.h"
#include "starter/starter.h"

namespace kel::app {

namespace {

constexpr const char* kNewUsage =
    "usage: kel new FOLDER\n"
    "\n"
    "Writes the smallest game that runs into FOLDER (new or empty): the entry script, the main table,\n"
    "one panel with a label, a button and an animated picture, its art, the UI root and the\n"
    "configuration. Then: kel run FOLDER (add --dev to edit its scripts while it runs). See\n"
    "docs/getting-started.md.\n";

}  // namespace

int new_command(std::span<const std::string_view> args) {
  // Tested before the dash check below, which would otherwise refuse -h and --help as folder
  // names.
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
    std::fputs(kNewUsage, stdout);
    return 0;
  }
  // The empty test must come before args[0][0], which has no character to read in an empty view.
  if (args.size() != 1 || args[0].empty() || args[0][0] == '-') {
    std::fprintf(stderr, "kel new: give one FOLDER\n%s", kNewUsage);
    return 2;
  }
  const std::string folder(args[0]);
  // The starter reports failure by throwing, so the success text below is reached only when it
  // returned normally; a failure exits with 1.
  try {
    starter::write_starter(folder);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kel new: %s\n", e.what());
    return 1;
  }
  // The folder is repeated as typed, so the printed commands work from the same directory.
  std::printf(
      "kel new: wrote a new game in %s\nrun it:  kel run %s\nedit it: kel run %s --dev  (scripts reload as you save)\n",
      folder.c_str(), folder.c_str(), folder.c_str());
  return 0;
}

}  // namespace kel::app
