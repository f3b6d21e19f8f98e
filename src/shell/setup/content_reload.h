// Content reload for development runs from a source tree (kel run SOURCE --dev): a prefab, art,
// language table or any other file that is not a script, saved while the game runs, re-packs the
// tree's cached package and restarts the game through a re-entry (the entry scene again, a new
// interpreter), so the new content loads as at a fresh start. Scripts under LuaScripts/ are the
// live reload's, which keeps the game's state. A re-pack that fails is reported (the error screen
// shows it) and the game goes on with the old package.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Runtime;
}
namespace K4Engine {
class CoroutineHandler;
}

namespace kel::setup {

// Re-packs the source tree into the package the game runs: empty on success, else why it could
// not. A failed re-pack must leave the package as it was.
using Repack = std::function<std::string()>;

// Watches the source tree `source` for `runtime`, for as long as the runtime lives. Logs a
// warning when the tree cannot be watched.
void InstallContentReload(engine::Runtime& runtime, const std::string& source, Repack repack);

// Whether a file changed in the source tree (`relative` to it) calls for a re-pack: anything in
// its folders but scripts, hidden files and editors' temporary files.
bool IsContentChange(std::string_view relative);

// What the watcher does with the files it saw change: re-packs when one is content and starts a
// re-entry. The re-entry's handle; null when nothing was content or the re-pack failed.
std::shared_ptr<K4Engine::CoroutineHandler> ReloadContent(engine::Runtime& runtime,
                                                          const std::vector<std::string>& changed,
                                                          const Repack& repack);

}  // namespace kel::setup
