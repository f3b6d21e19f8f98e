#include "util/coroutine_handler.h"

#include <algorithm>

#include "engine/base/logger.h"
#include "util/coroutine_manager.h"

namespace K4Engine {

uint64_t CoroutineHandler::FinishedEvent::AddListener(FinishedHandler listener) {
  const uint64_t id = next_id_++;
  if (listener) listeners_.emplace_back(id, std::move(listener));
  return id;
}

void CoroutineHandler::FinishedEvent::RemoveListener(uint64_t id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void CoroutineHandler::FinishedEvent::Invoke(bool stopped) const {
  // A listener may add or remove listeners; the ones present now are the ones called.
  const auto snapshot = listeners_;
  for (const auto& [id, listener] : snapshot) listener(stopped);
}

void CoroutineHandler::Start() {
  if (!Coroutine) {
    engine::log().info("Coroutine 未指定，避免直接调用该方法。");
    return;
  }
  // A second wrapper would advance the same routine twice a frame.
  if (Running) return;
  CoroutineManager* manager = CoroutineManager::Instance();
  if (!manager) return;  // no engine: Instance() has logged why
  Running = true;
  manager->Run(Wrap(shared_from_this()));
}

void CoroutineHandler::Stop() {
  Running = false;
  Stopped = true;
}

std::shared_ptr<CoroutineHandler> CoroutineHandler::OnComplete(FinishedHandler action) {
  if (finished_) {
    // A routine that ends in its first step finishes inside Start(), before a chained
    // OnComplete can be attached; the late listener still gets its report.
    if (action) action(Stopped);
  } else {
    OnCompleted.AddListener(std::move(action));
  }
  return shared_from_this();
}

void CoroutineHandler::Finish() {
  finished_ = true;
  // Taken out before the call: a listener added meanwhile is called at once by OnComplete.
  FinishedEvent listeners = std::move(OnCompleted);
  OnCompleted = FinishedEvent();
  listeners.Invoke(Stopped);
  Coroutine.reset();
}

engine::Routine CoroutineHandler::Wrap(std::shared_ptr<CoroutineHandler> self) {
  while (self->Running) {
    if (self->Paused) {
      co_yield engine::NextFrame{};
      continue;
    }
    std::shared_ptr<engine::Enumerator> inner = self->Coroutine;
    bool more = false;
    if (inner) {
      try {
        more = inner->MoveNext();
      } catch (...) {
        // The engine logs the failure and drops this wrapper; no report, but the handler no
        // longer reads as running.
        self->Running = false;
        self->Coroutine.reset();
        throw;
      }
    }
    if (!more) {
      self->Running = false;
      break;
    }
    co_yield inner->Current();
  }
  self->Finish();
}

}  // namespace K4Engine
