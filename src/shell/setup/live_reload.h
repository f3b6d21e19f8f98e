// Live reload for development runs (kel run --dev): the game's script folder is watched, and a
// script saved while the game runs goes into it at the start of the next frame, keeping the
// game's state: a panel's script runs again in that panel (UIPanel::ReloadScript), a loaded
// module is run again and patched into its old tables (hot_patch.h). A reload that fails is
// reported like any script failure (the error screen shows it) and the old code goes on.
#pragma once

#include <memory>
#include <string>

namespace engine {
class Runtime;
}

namespace kel::setup {

class LiveReload;

// Watches `scripts` (the LuaScripts folder, modules named by their paths below it) for `runtime`,
// for as long as the runtime lives. Logs a warning when the folder cannot be watched.
void InstallLiveReload(engine::Runtime& runtime, const std::string& scripts);

// Applies one changed script, `relative` to the scripts folder ("panels/TitlePanel.lua"): what
// the watcher does for each file it sees. Returns how many panels and modules took it.
int ReloadScript(engine::Runtime& runtime, const std::string& relative);

}  // namespace kel::setup
