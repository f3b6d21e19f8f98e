// The boot component of the scene "Entrance": when made it raises the frame rate to 1000 and
// creates the interpreter; each time it is enabled it runs the initialisation routine (the local
// asset version table, the bundle manifest "android", the entry bundle "entrance/assets", then the
// entry script in the global environment). From the entry script on, the scripts lead; they may
// show the initial panel through LoadInitialPanel.
#pragma once

#include <memory>
#include <string>

#include "engine/object/component.h"
#include "engine/object/object.h"
#include "engine/object/routine.h"

namespace K4Engine {

class K4AssetLoader;

class Entrance : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "K4Engine.Entrance";
  std::string type_name() const override { return kTypeName; }

  static constexpr const char* kEntryBundle = "entrance/assets";
  static constexpr const char* kEntryScript = "entrance/assets/k4_entrance_entrance.lua.txt";
  static constexpr const char* kInitialPanel = "entrance/assets/InitialPanel.prefab";
  static constexpr const char* kManifest = "android";
  static constexpr int kBootFrameRate = 1000;

  // The live boot component; nullptr once it is disabled.
  static Entrance* Instance() { return m_Instance.get(); }

  // Makes a copy of the initial panel's template under this object, filling it; nothing when the
  // template is not loaded (yet).
  void LoadInitialPanel();
  // The loader of the initial panel's template, once LoadInitialPanel has run.
  const std::shared_ptr<K4AssetLoader>& InitialPanelLoader() const { return initialPanelLoader; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine InitRoutine();

  static inline engine::Ref<Entrance> m_Instance;
  std::shared_ptr<K4AssetLoader> initialPanelLoader;
};

}  // namespace K4Engine
