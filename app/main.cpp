// The kel command line: picks the subcommand and hands over to it.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands.h"

namespace {

constexpr const char* kUsage =
    "usage: kel [--help] [--version] COMMAND [ARGS]\n"
    "\n"
    "commands:\n"
    "  run PACKAGE [options]   boot a game package (see 'kel run --help')\n"
    "  pack SOURCE -o PACKAGE  build a package from a game's source tree\n"
    "  motion ...              build and inspect motion files\n"
    "  new FOLDER              write the smallest game that runs (then: kel run FOLDER)\n"
    "  lang build|check ...    build the language database, check a game's texts\n"
    "  actors ...              build and inspect actor tables\n"
    "  anim bake MODEL.gltf -o DIR  bake a skinned model's animations for GPU skinning\n"
    "  api [--markdown|--luals] the script API reference (host.* types), from the bindings\n"
    "\n"
    "options:\n"
    "  -h, --help              show this help and exit\n"
    "  --version               show the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
  // Drops the program name. The views point into argv, which lives as long as the process, so
  // nothing is copied.
  std::vector<std::string_view> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  // Only the first argument is looked at here, so 'kel run --help' reaches the run command with
  // its --help intact.
  std::string_view first = args.front();
  if (first == "-h" || first == "--help" || first == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (first == "--version") {
    std::printf("kel %s\n", KEL_VERSION);
    return 0;
  }
  // The command gets a span over this vector, which stays alive until the command returns.
  std::vector<std::string_view> rest(args.begin() + 1, args.end());
  // Names must match exactly; the command's return value becomes the exit code of the process.
  for (const auto& command : kel::app::commands()) {
    if (first == command.name) return command.run(rest);
  }
  // Nothing matched: a leading dash only decides whether the message speaks of an option or a
  // command. Both end with exit code 2.
  if (!first.empty() && first[0] == '-') {
    std::fprintf(stderr, "kel: unknown option '%.*s' (try 'kel --help')\n", static_cast<int>(first.size()),
                 first.data());
  } else {
    std::fprintf(stderr, "kel: unknown command '%.*s' (try 'kel --help')\n", static_cast<int>(first.size()),
                 first.data());
  }
  return 2;
}
