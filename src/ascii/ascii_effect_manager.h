// The pool of ASCII effects: Play places the tap effect on the UI root's loading layer (at most
// one every 0.2 s of real time), reusing an effect whose clip has ended or making a new one from
// the template "ui/b_prefabs/Click.prefab"; Recyle puts a finished effect back, inactive. Effects
// are never destroyed by the pool. Main thread only.
#pragma once

#include <deque>
#include <string>

#include "ascii/ascii_effect.h"
#include "engine/object/object.h"
#include "util/singleton.h"

class ASCIIEffectManager : public K4Engine::Singleton<ASCIIEffectManager> {
 public:
  static constexpr const char* kClickPrefab = "ui/b_prefabs/Click.prefab";
  static constexpr double kMinInterval = 0.2;  // seconds of real time between two effects

  // Places an effect at (x + offsetX, y + offsetY) in the loading layer's local space (UI units).
  void Play(float x, float y, float offsetX, float offsetY);
  // Deactivates the effect and queues it for reuse (once, however many of its clips end).
  void Recyle(ASCIIEffect* effect);

  size_t QueuedCount() const { return m_Queue.size(); }
  double LastTime() const { return m_LastTime; }

 private:
  std::deque<engine::Ref<ASCIIEffect>> m_Queue;
  double m_LastTime = 0;
};
