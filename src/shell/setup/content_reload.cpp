#include "shell/setup/content_reload.h"

#include <algorithm>
#include <memory>

#include "engine/base/file_watcher.h"
#include "engine/base/logger.h"
#include "engine/object/runtime.h"
#include "i18n/language_helper.h"
#include "shell/re_entrance.h"
#include "ui/ui_panel_manager.h"
#include "ui/ui_root.h"
#include "util/coroutine_handler.h"

namespace kel::setup {

namespace {

constexpr std::string_view kScriptFolder = "LuaScripts/";

// Editors' swap, backup and probe files, written beside the file being saved.
bool is_temporary(std::string_view name) {
  return name.starts_with('.') || name.ends_with('~') || name.ends_with(".swp") || name.ends_with(".swx") ||
         name.ends_with(".tmp") || name == "4913";
}

// The watcher and what it waits to apply, owned by the runtime as one of its parts.
struct ContentWatcher {
  ContentWatcher(const std::string& root, Repack r) : watcher(root), repack(std::move(r)) {}
  engine::FileWatcher watcher;
  Repack repack;
  std::vector<std::string> pending;
  std::shared_ptr<K4Engine::CoroutineHandler> reentry;

  // Changes seen while a re-entry is still on its way wait for it: two at once would interleave
  // their scene loads.
  void frame(engine::Runtime& runtime) {
    for (std::string& file : watcher.poll())
      if (std::find(pending.begin(), pending.end(), file) == pending.end()) pending.push_back(std::move(file));
    if (pending.empty() || (reentry && reentry->Running)) return;
    const std::vector<std::string> changed = std::move(pending);
    pending.clear();
    reentry = ReloadContent(runtime, changed, repack);
  }
};

// A re-entry keeps the panels made so far (a panel lives until the panel manager's tear-down) and
// the UI root they hang on, so their templates would not be read again: both go first (the
// panels' OnDestroy runs), and the new boot makes them afresh from the new package.
// The language database stays open (and its texts cached) across a re-entry too: it is closed,
// and the first text looked up afterwards opens the re-packed one.
void tear_down_for_reentry(engine::Runtime& runtime) {
  if (K4Engine::UIPanelManager::HasInstance()) K4Engine::UIPanelManager::Instance()->UnInit();
  for (K4Engine::UIRoot* root : runtime.FindObjectsOfType<K4Engine::UIRoot>()) runtime.Destroy(&root->gameObject());
  LanguageHelper::UnInit();
}

}  // namespace

bool IsContentChange(std::string_view relative) {
  if (relative.empty() || relative.starts_with(kScriptFolder)) return false;
  // The pack reads folders only: a file at the root (a README, the editor's kel.d.lua) is none of
  // the game's.
  if (relative.find('/') == std::string_view::npos) return false;
  size_t start = 0;
  while (start <= relative.size()) {
    const size_t slash = relative.find('/', start);
    const std::string_view part = relative.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (part.empty() || is_temporary(part)) return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return true;
}

std::shared_ptr<K4Engine::CoroutineHandler> ReloadContent(engine::Runtime& runtime,
                                                          const std::vector<std::string>& changed,
                                                          const Repack& repack) {
  std::vector<std::string> content;
  for (const auto& file : changed)
    if (IsContentChange(file)) content.push_back(file);
  if (content.empty()) return nullptr;
  const std::string what =
      content.size() == 1 ? content[0] : content[0] + " and " + std::to_string(content.size() - 1) + " more";
  engine::log().info("content reload: " + what + " changed; re-packing");
  std::string error;
  try {
    error = repack();
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!error.empty()) {
    runtime.report_failure("content reload after " + what + " failed (the old game goes on): " + error);
    return nullptr;
  }
  engine::log().info("content reload: re-packed; re-entering the game");
  tear_down_for_reentry(runtime);
  return K4Engine::ReEntrance::Start();
}

void InstallContentReload(engine::Runtime& runtime, const std::string& source, Repack repack) {
  auto& watcher = runtime.add_subsystem(std::make_unique<ContentWatcher>(source, std::move(repack)));
  if (!watcher.watcher.ok()) {
    engine::log().warning("content reload is off: " + watcher.watcher.error());
    return;
  }
  engine::log().info("content reload: watching " + source);
  runtime.add_frame_start([&runtime, &watcher] { watcher.frame(runtime); });
}

}  // namespace kel::setup
