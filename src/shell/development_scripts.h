// Development runs (kel run --dev) read the entry scripts from the development layout's plain
// files, as they read every module, so an edit to them needs no new pack. An entry asset
// "entrance/assets/NAME.lua.txt" is the file PathConfig.ProjectAssetPkgRes + "Entrance/assets/
// NAME.lua.txt", the folder the entry modules resolve to.
#pragma once

#include <optional>
#include <string>

namespace K4Engine {

struct DevelopmentScript {
  std::string text;
  std::string path;  // the file read, for messages
};

// The development file's text for the entry asset `address`, when this is a development run and
// the file exists; nothing otherwise (the bundle's copy is used).
std::optional<DevelopmentScript> DevelopmentEntryScript(const std::string& address);

}  // namespace K4Engine
