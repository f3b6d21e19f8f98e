/*
 * Derives a package's asset paths and picks a per-game writable directory from the environment,
 * without creating it.
 */
#include "engine/object/application.h"

#include <cstdlib>

namespace engine {

void Application::set_package(const std::string& root) {
  dataPath = root;
  streamingAssetsPath = root + "/StreamingAssets";
}

std::string default_persistent_path(const std::string& game_id) {
  std::string base;
  // An empty variable counts as unset, so the next choice applies.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.local/share";
  } else {
    base = "/tmp";
  }
  return base + "/kel/" + (game_id.empty() ? "game" : game_id);
}

}  // namespace engine
