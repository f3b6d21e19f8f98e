// `kel new NAME`: the smallest game that runs, written as a source tree kel run and kel pack read:
// the entry script, the main table, the module loader, one panel with a label, a button and an
// animated picture, its art, the UI root and the configuration.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace kel::starter {

struct StarterError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct StarterFile {
  std::string path;  // relative to the game's folder
  std::string text;
};

// The starter's files for a game called `name`.
std::vector<StarterFile> starter_files(const std::string& name);

// Writes the starter into `folder` (made when missing). Throws StarterError when the folder
// exists and is not empty, or cannot be written; nothing of a user's files is overwritten.
void write_starter(const std::string& folder);

}  // namespace kel::starter
