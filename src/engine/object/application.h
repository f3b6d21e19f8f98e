// The application's settings and paths: where the package is, where to write, the target
// frame rate, focus and quitting.
#pragma once

#include <string>

namespace engine {

class Application {
 public:
  // The package root (the engine's data directory).
  std::string dataPath = ".";
  // PACKAGE/StreamingAssets.
  std::string streamingAssetsPath = "./StreamingAssets";
  // The writable directory (--data DIR, default the user's XDG data directory + game id).
  std::string persistentDataPath = ".";
  // The host has no editor.
  static constexpr bool isEditor = false;
  // The device platform the host reports ("android", to match the packaged bundles).
  std::string platform = "android";

  // A development run (kel run --dev): scripts come from the package's plain files.
  bool developmentRun = false;
  // The game's source tree when the package was packed from it for this run (kel run SOURCE):
  // a development run then reads the scripts from there. Empty otherwise.
  std::string sourcePath;

  int targetFrameRate = -1;  // -1: as fast as the frontend allows
  bool isFocused = true;
  bool quitRequested = false;

  // Points every path at a package: data path = root, streaming assets under it.
  void set_package(const std::string& root);
};

// The user's data directory for a game: $XDG_DATA_HOME/kel/GAME, else ~/.local/share/kel/GAME.
std::string default_persistent_path(const std::string& game_id);

}  // namespace engine
