// kel actors build FILE.json -o FILE.bytes [--size-prefixed] | show FILE.bytes
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "actors/actor_table.h"
#include "app/commands.h"

namespace kel::app {

namespace {

constexpr const char* kActorsUsage =
    "usage: kel actors build FILE.json -o FILE.bytes [--size-prefixed]\n"
    "       kel actors show FILE.bytes\n"
    "\n"
    "build   makes an actor table (KELGame.Config.ActorConfig) from its JSON form (see\n"
    "        docs/asset-formats.md); actors are sorted by ID. A wrong field is reported with its\n"
    "        JSON path, e.g. $.Datas[2].Hp\n"
    "          --size-prefixed   finish the buffer with its 32-bit size in front\n"
    "show    checks an actor table and prints it in the JSON form (which builds it again)\n";

// For a wrong command line: prints the message and the full usage to standard error, then returns
// exit code 2 so a caller can write `return usage_error(...)`.
int usage_error(const std::string& message) {
  std::fprintf(stderr, "kel actors: %s\n%s", message.c_str(), kActorsUsage);
  return 2;
}

// For failures after the arguments were accepted, such as an unreadable file or a bad table: exit
// code 1 and no usage text, which would only bury the message.
int fail(const std::string& message) {
  std::fprintf(stderr, "kel actors: %s\n", message.c_str());
  return 1;
}

// Reads in binary mode, so the bytes reach the caller unchanged. Only a file that cannot be opened
// gives nullopt; an empty file gives an empty string, which is left to the table code to judge.
std::optional<std::string> read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Options and the input file may come in any order, so what is missing is checked after the loop.
// A repeated -o replaces the earlier one, while a second input file is an error.
int build(std::span<const std::string_view> args) {
  std::optional<std::string> input;
  std::optional<std::string> output;
  bool sizePrefixed = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    if (a == "-o" || a == "--output") {
      if (i + 1 >= args.size()) return usage_error(std::string(a) + " needs a file name");
      // The pre-increment steps over the file name, so the loop does not see it again as the
      // input.
      output = std::string(args[++i]);
    } else if (a == "--size-prefixed") {
      sizePrefixed = true;
    } else if (!a.empty() && a[0] == '-') {
      return usage_error("unknown option '" + std::string(a) + "'");
    } else if (input) {
      return usage_error("one JSON file at a time ('" + *input + "' and '" + std::string(a) + "')");
    } else {
      input = std::string(a);
    }
  }
  if (!input) return usage_error("build needs a JSON file");
  if (!output) return usage_error("build needs -o FILE.bytes");
  const auto text = read_file(*input);
  if (!text) return fail(*input + ": cannot open the file");
  const auto result = actors::BuildActorTable(*text, sizePrefixed);
  // An empty error string is the success signal; result.bytes is used only after this test.
  if (!result.error.empty()) return fail(*input + ": " + result.error);
  // The table is written beside the target and then renamed onto it, so a failed write leaves an
  // earlier output file as it was.
  const std::string temp = *output + ".tmp";
  {
    // The inner block ends the stream's life: the file is closed before the rename below gives it
    // its final name.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(result.bytes.data()), static_cast<std::streamsize>(result.bytes.size()));
    if (!out) {
      std::remove(temp.c_str());
      return fail(*output + ": cannot write the file");
    }
  }
  if (std::rename(temp.c_str(), output->c_str()) != 0) {
    std::remove(temp.c_str());
    return fail(*output + ": cannot write the file");
  }
  return 0;
}

int show(std::span<const std::string_view> args) {
  // An empty argument passes this test and ends as a file that cannot be opened.
  if (args.size() != 1 || (!args[0].empty() && args[0][0] == '-')) return usage_error("show takes one FILE.bytes");
  const std::string path(args[0]);
  const auto bytes = read_file(path);
  if (!bytes) return fail(path + ": cannot open the file");
  const auto result = actors::ShowActorTable({reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()});
  if (!result.error.empty()) return fail(path + ": " + result.error);
  std::fwrite(result.json.data(), 1, result.json.size(), stdout);
  return 0;
}

}  // namespace

// Strips the subcommand's name, so build and show see only their own arguments.
int actors_command(std::span<const std::string_view> args) {
  if (args.empty()) return usage_error("a subcommand is needed");
  const std::string_view sub = args[0];
  if (sub == "-h" || sub == "--help" || sub == "help") {
    std::fputs(kActorsUsage, stdout);
    return 0;
  }
  if (sub == "build") return build(args.subspan(1));
  if (sub == "show") return show(args.subspan(1));
  return usage_error("unknown subcommand '" + std::string(sub) + "'");
}

}  // namespace kel::app
