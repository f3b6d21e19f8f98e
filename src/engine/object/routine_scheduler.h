// Steps the running routines once per frame, after Update. Each routine belongs to a behaviour
// and ends with it (destroyed, or its object deactivated).
#pragma once

#include <memory>
#include <vector>

#include "engine/object/clock.h"
#include "engine/object/object.h"
#include "engine/object/routine.h"

namespace engine {

class Behaviour;

struct RoutineState {
  Ref<Behaviour> owner;
  std::vector<std::shared_ptr<Enumerator>> stack;  // nested routines; the back one runs
  YieldValue wait;
  double wait_start = 0;   // game or real time when the wait began
  int64_t wait_frame = 0;  // frame in which the wait began: never resumed in that frame
  bool finished = false;
  // Set while the back routine runs a step: a stop from inside it leaves the stack for the step's
  // end to drop, since the running coroutine's frame is on it.
  bool stepping = false;
};

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : time_(time) {}
  ~RoutineScheduler();

  RoutineHandle start(Behaviour& owner, std::shared_ptr<Enumerator> routine);
  void stop(const RoutineHandle& routine);
  void stop_all(Behaviour& owner);
  // One pass over the routines whose wait is over.
  void tick();
  size_t running_count() const;

 private:
  void advance(RoutineState& state);
  bool ready(const RoutineState& state) const;
  void finish(RoutineState& state);

  const Time& time_;
  std::vector<std::shared_ptr<RoutineState>> routines_;
  bool any_finished_ = false;  // since the list was last swept
};

}  // namespace engine
