// The subcommands of kel. Each takes the arguments after its name and returns the exit code
// (0 success, 1 failure, 2 bad usage).
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace kel::app {

struct Command {
  const char* name;
  int (*run)(std::span<const std::string_view> args);
};

const std::vector<Command>& commands();

int pack_command(std::span<const std::string_view> args);
int motion_command(std::span<const std::string_view> args);
int run_command(std::span<const std::string_view> args);
int new_command(std::span<const std::string_view> args);
int lang_command(std::span<const std::string_view> args);
int actors_command(std::span<const std::string_view> args);
int anim_command(std::span<const std::string_view> args);
int api_command(std::span<const std::string_view> args);

}  // namespace kel::app
