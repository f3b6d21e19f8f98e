// Script modules in bundle mode: the script host asks for a module's packaged asset address
// ("luascript/b_lua/panels_LoginPanel.lua.txt") and gets the text of that text asset, loaded with
// the asset loader in Sync mode. The loaders are never released, so module texts stay loaded
// until the loaders are cleared (a re-entry).
#pragma once

#include <optional>
#include <string>

namespace kel::shell {

// The module text at `assetPath`: the text of a done Sync load of a text asset, or nothing (not in
// its bundle, its bundle missing or still loading in the background, not a text asset).
std::optional<std::string> ReadBundleModule(const std::string& assetPath);

// Makes ReadBundleModule the script host's reader of packaged modules. The boot calls it before it
// creates the interpreter.
void InstallBundleModuleReader();

}  // namespace kel::shell
