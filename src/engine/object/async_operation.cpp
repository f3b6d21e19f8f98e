/*
 * Runs completion listeners once each, in the order they were added.
 */
#include "engine/object/async_operation.h"

namespace engine {

void AsyncOperation::on_completed(std::function<void(AsyncOperation&)> listener) {
  if (done_) {
    listener(*this);
    return;
  }
  listeners_.push_back(std::move(listener));
}

void AsyncOperation::complete() {
  if (done_) return;
  // Set first, so a complete() call from a listener returns at once.
  done_ = true;
  auto listeners = std::move(listeners_);
  listeners_.clear();
  for (auto& l : listeners) l(*this);
}

}  // namespace engine
