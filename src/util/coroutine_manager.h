// The component every CoroutineHandler runs its routines on: one per process, on its own object
// that survives scene loads.
#pragma once

#include <memory>

#include "engine/object/routine.h"
#include "util/singleton.h"

namespace K4Engine {

class CoroutineManager : public MonoSingleton<CoroutineManager> {
 public:
  static constexpr const char* kTypeName = "K4Engine.CoroutineManager";

  // Starts `target` on this component (its first step runs before this returns) and returns the
  // engine's handle, empty when the routine ended in that first step.
  engine::RoutineHandle Run(std::shared_ptr<engine::Enumerator> target) { return StartCoroutine(std::move(target)); }
  engine::RoutineHandle Run(engine::Routine target) { return StartCoroutine(std::move(target)); }
};

}  // namespace K4Engine
