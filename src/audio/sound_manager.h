// The sound manager: makes the sound player's object from the built-in resource "SoundManager"
// once, and keeps it across scene loads.
#pragma once

#include "engine/object/game_object.h"
#include "util/singleton.h"

class SoundManager : public K4Engine::Singleton<SoundManager> {
 public:
  SoundManager() = default;
  // Makes the object when there is none; a missing resource is logged.
  void Init();
  engine::Ref<engine::GameObject> SoundObj;
};
