// The component the update's routines run on until the shared routine handles are available: one
// per process, on its own object that survives scene loads.
#pragma once

#include "engine/routine.h"
#include "util/singleton.h"

class UpdateRoutineRunner : public K4Engine::MonoSingleton<UpdateRoutineRunner> {
 public:
  static constexpr const char* kTypeName = "UpdateRoutineRunner";
  // Starts `routine` (its first step runs before this returns).
  engine::Coroutine Run(engine::Routine routine) { return StartCoroutine(std::move(routine)); }
};
