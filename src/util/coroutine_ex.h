// Starting a routine with a handle: CoroutineEx::Start(routine)->OnComplete(...).
#pragma once

#include <memory>

#include "engine/object/routine.h"
#include "util/coroutine_handler.h"

namespace K4Engine {

class CoroutineEx {
 public:
  // Makes a handler for the routine and starts it; the routine's first step has run on return.
  static std::shared_ptr<CoroutineHandler> Start(std::shared_ptr<engine::Enumerator> routine);
  static std::shared_ptr<CoroutineHandler> Start(engine::Routine routine);
};

}  // namespace K4Engine
