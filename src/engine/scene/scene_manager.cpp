/*
 * Parses scene files and puts the built result in place of the open scenes. Both load calls check
 * the name and parse through read_scene, one before it returns, the other on a worker thread.
 * Loads that cannot be applied on the spot wait in pending_, which poll empties from the front at
 * the end of a frame. Objects are built only in apply.
 */
#include "engine/scene/scene_manager.h"

#include <filesystem>

#include "engine/base/files.h"
#include "engine/base/logger.h"
#include "engine/content/resources.h"
#include "engine/object/runtime.h"
#include "engine/object/scene.h"
#include "engine/scene/prefab_build.h"

namespace engine {

SceneManager::SceneManager(Runtime& runtime) : runtime_(runtime) {}

SceneManager::~SceneManager() { pending_.clear(); }  // waits for parses still running

std::string SceneManager::scene_path(std::string_view name) const {
  return runtime_.application().dataPath + "/Scenes/" + std::string(name) + ".scene";
}

bool SceneManager::check_name(std::string_view name, const char* what) const {
  if (is_contained_name(name)) return true;
  log().error(std::string(what) + ": '" + std::string(name) +
              "' is not a scene name (a plain name below Scenes/, no \"..\" or leading \"/\")");
  return false;
}

SceneManager::Parsed SceneManager::read_scene(const std::string& path, const std::string& source) {
  auto text = read_file(path);
  if (!text) return {nullptr, "cannot read '" + path + "'"};
  auto data = parse_scene(*text, source);
  if (!data) return {nullptr, source + " is not a valid scene file"};
  return {std::move(data), {}};
}

bool SceneManager::LoadScene(std::string_view name) {
  if (!check_name(name, "LoadScene")) return false;
  const std::string scene(name);
  Parsed parsed = read_scene(scene_path(scene), "Scenes/" + scene + ".scene");
  if (!parsed.data) {
    log().error("LoadScene: cannot load the scene '" + scene + "': " + parsed.error);
    return false;
  }
  // The queued entry already holds its data and has no future, so poll applies it without waiting
  // once it reaches the front.
  if (runtime_.in_frame()) {
    pending_.push_back({scene, nullptr, {}, std::move(parsed)});
  } else {
    apply(scene, *parsed.data);
  }
  return true;
}

std::shared_ptr<SceneLoadOperation> SceneManager::LoadSceneAsync(std::string_view name) {
  if (!check_name(name, "LoadSceneAsync")) return nullptr;
  const std::string scene(name);
  const std::string path = scene_path(scene);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    log().error("LoadSceneAsync: there is no scene '" + scene + "' (no " + path + ")");
    return nullptr;
  }
  auto op = std::make_shared<SceneLoadOperation>(scene);
  Pending p{scene, op, {}, {}};
  // The explicit async policy matters: a deferred task would never report ready to the zero-second
  // wait in poll, and the queue would stall behind it.
  p.parsed = std::async(std::launch::async, read_scene, path, "Scenes/" + scene + ".scene");
  pending_.push_back(std::move(p));
  return op;
}

void SceneManager::poll() {
  while (!pending_.empty()) {
    Pending& front = pending_.front();
    if (front.parsed.valid()) {
      // An unfinished front entry ends the pass even if later ones are parsed, which keeps the
      // order of the loads.
      if (front.parsed.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
      front.ready = front.parsed.get();
    }
    // Leaves the queue before the build, so a load queued while this one is applied or completed
    // goes behind the rest and is met by this same loop.
    Pending p = std::move(front);
    pending_.pop_front();
    if (p.ready.data) {
      apply(p.scene, *p.ready.data);
    } else {
      log().error("LoadSceneAsync: cannot load the scene '" + p.scene + "': " + p.ready.error);
      if (p.operation) p.operation->error_ = p.ready.error;
    }
    // Failed loads complete too, with error_ set first so that failed() is already right by then.
    if (p.operation) p.operation->complete();
  }
}

void SceneManager::apply(const std::string& scene, const PrefabData& data) {
  // The new scene goes in first because options.parent stays null, which sends the roots to the
  // active scene.
  runtime_.ReplaceScenes(std::make_unique<Scene>(scene));
  BuildOptions options;
  options.assets = engine::resources(runtime_).resolver();
  build_objects(runtime_, data, options);
}

Scene& SceneManager::GetActiveScene() { return runtime_.activeScene(); }

const std::string& SceneManager::activeSceneName() { return runtime_.activeScene().name(); }

SceneManager& scene_manager(Runtime& runtime) {
  if (auto* scenes = runtime.find_subsystem<SceneManager>()) return *scenes;
  auto& scenes = runtime.add_subsystem(std::make_unique<SceneManager>(runtime));
  runtime.add_end_of_frame([&scenes] { scenes.poll(); }, EndOfFrame::SceneLoads);
  return scenes;
}

}  // namespace engine
