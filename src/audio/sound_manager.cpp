/*
 * Instantiates the sound prefab, makes sure it is active and marks it to survive scene loads.
 */
#include "audio/sound_manager.h"

#include "engine/base/logger.h"
#include "engine/content/resources.h"
#include "engine/object/runtime.h"
#include "engine/scene/instantiate.h"

void SoundManager::Init() {
  // SoundObj is set only at the very end, so a call that failed for want of an engine or prefab
  // can be repeated.
  if (SoundObj) return;
  engine::Runtime* rt = engine::Runtime::current();
  if (!rt) {
    engine::log().error("SoundManager.Init: no engine instance exists");
    return;
  }
  auto prefab = engine::resources(*rt).Load<engine::PrefabAsset>("SoundManager");
  if (!prefab) {
    engine::log().error(
        "SoundManager.Init: no built-in resource SoundManager (Resources/SoundManager.prefab); no sound");
    return;
  }
  engine::GameObject& go = engine::Instantiate(*rt, *prefab);
  if (!go.activeSelf()) go.SetActive(true);
  rt->DontDestroyOnLoad(go);
  SoundObj = engine::Ref<engine::GameObject>(&go);
}
