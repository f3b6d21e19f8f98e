/*
 * Turns an entry asset's address into a plain project file and reads it anew on each call, giving
 * nothing on any mismatch or failed read.
 */
#include "shell/development_scripts.h"

#include "engine/base/files.h"
#include "engine/object/runtime.h"
#include "shell/config/path_config.h"

namespace K4Engine {

namespace {
constexpr std::string_view kEntryFolder = "entrance/assets/";
}

std::optional<DevelopmentScript> DevelopmentEntryScript(const std::string& address) {
  engine::Runtime* rt = engine::Runtime::current();
  if (!rt || !rt->application().developmentRun || !address.starts_with(kEntryFolder)) return std::nullopt;
  const std::string name = address.substr(kEntryFolder.size());
  // The name is joined to a folder path, so ".." anywhere in it, even in "a..b", is refused.
  if (name.empty() || name.find("..") != std::string::npos) return std::nullopt;
  std::string path = PathConfig::ProjectAssetPkgRes() + "Entrance/assets/" + name;
  std::optional<std::string> text = engine::read_file(path);
  if (!text) return std::nullopt;
  return DevelopmentScript{std::move(*text), std::move(path)};
}

}  // namespace K4Engine
