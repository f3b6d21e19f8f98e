// A request for a multi-frame routine to be started on the main thread.
#pragma once

#include <memory>

#include "engine/object/routine.h"

namespace QNPackage {

class _IQNCoroutineDealer {
 public:
  virtual ~_IQNCoroutineDealer() = default;
  // Called on the main thread; gives the routine to start.
  virtual std::shared_ptr<engine::Enumerator> dealCoroutine() = 0;
};

}  // namespace QNPackage
