// The two scene-level restarts the scripts can ask for. Start is a full re-entry: every loader
// and the bundle table are forgotten, every bundle is unloaded with its objects, then the scene
// "Empty" and after it the scene "Entrance" load, which boots a new interpreter. Launch goes
// through "Empty" to the scene "Launch" and keeps the loaders. Both return at once; their
// routines run on the persistent routine runner, a step per frame.
#pragma once

#include <memory>

#include "engine/object/routine.h"

namespace K4Engine {

class CoroutineHandler;

class ReEntrance {
 public:
  static constexpr const char* kEmptyScene = "Empty";
  static constexpr const char* kEntranceScene = "Entrance";
  static constexpr const char* kLaunchScene = "Launch";

  static std::shared_ptr<CoroutineHandler> Start();
  static std::shared_ptr<CoroutineHandler> Launch();

 private:
  static engine::Routine StartRoutine();
  static engine::Routine LaunchRoutine();
  // Loads a scene in the background and waits until it has loaded; `loaded` stays false (logged
  // by the scene manager) when the package has no such scene or it cannot be read.
  static engine::Routine LoadAndWait(const char* scene, bool* loaded);
};

}  // namespace K4Engine
