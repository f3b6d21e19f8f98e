/*
 * Wraps a routine in a shared handler and starts it, so the returned handler may already be
 * finished or not running.
 */
#include "util/coroutine_ex.h"

namespace K4Engine {

std::shared_ptr<CoroutineHandler> CoroutineEx::Start(std::shared_ptr<engine::Enumerator> routine) {
  auto handler = std::make_shared<CoroutineHandler>(std::move(routine));
  handler->Start();
  return handler;
}

std::shared_ptr<CoroutineHandler> CoroutineEx::Start(engine::Routine routine) {
  return Start(std::make_shared<engine::Routine>(std::move(routine)));
}

}  // namespace K4Engine
