// Loads scenes by name: PACKAGE/Scenes/NAME.scene replaces the open scenes (objects marked
// DontDestroyOnLoad stay), at once or in the background. A background load reads and parses the
// file on a worker thread and builds the objects on the main thread, at the end of a later frame.
#pragma once

#include <deque>
#include <future>
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/prefab.h"
#include "engine/object/async_operation.h"

namespace engine {

class Runtime;
class Scene;

class SceneLoadOperation final : public AsyncOperation {
 public:
  explicit SceneLoadOperation(std::string scene) : scene_(std::move(scene)) {}
  const std::string& sceneName() const { return scene_; }
  // Set when the file could not be read or is not a scene: the open scenes were kept.
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  friend class SceneManager;
  std::string scene_;
  std::string error_;
};

class SceneManager {
 public:
  explicit SceneManager(Runtime& runtime);
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // Reads and parses the scene now; false (logged) when it cannot, and nothing changes. Outside
  // a frame the scene replaces the open ones before this returns; during a frame (from a
  // behaviour or a routine) the replacement happens at the end of that frame, so the caller is
  // not destroyed under its own feet.
  bool LoadScene(std::string_view name);
  // Starts a background load; nullptr (logged) when there is no such scene. The operation
  // completes at the end of the frame in which the objects were built. Loads apply in the order
  // they were started.
  std::shared_ptr<SceneLoadOperation> LoadSceneAsync(std::string_view name);

  Scene& GetActiveScene();
  const std::string& activeSceneName();
  // PACKAGE/Scenes/NAME.scene.
  std::string scene_path(std::string_view name) const;

  // Applies the loads whose files are parsed, in order. The Runtime calls it once a frame.
  void poll();
  size_t pending_count() const { return pending_.size(); }

 private:
  struct Parsed {
    std::shared_ptr<const PrefabData> data;
    std::string error;
  };
  struct Pending {
    std::string scene;
    std::shared_ptr<SceneLoadOperation> operation;  // nullptr for a deferred LoadScene
    std::future<Parsed> parsed;                     // not valid once `ready` holds the result
    Parsed ready;
  };
  static Parsed read_scene(const std::string& path, const std::string& source);
  bool check_name(std::string_view name, const char* what) const;
  void apply(const std::string& scene, const PrefabData& data);

  Runtime& runtime_;
  std::deque<Pending> pending_;
};

// The scene manager of an engine instance, made on first use; it hands over finished background
// loads at the end of each frame.
SceneManager& scene_manager(Runtime& runtime);

}  // namespace engine
