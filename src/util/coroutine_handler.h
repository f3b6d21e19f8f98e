// A handle on one routine run by the CoroutineManager: pause, resume, stop, and a completion
// event that reports whether the routine was stopped.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/object/routine.h"

namespace K4Engine {

class CoroutineHandler : public std::enable_shared_from_this<CoroutineHandler> {
 public:
  // The completion report: true when the routine was stopped, false when it ran to its end.
  using FinishedHandler = std::function<void(bool stopped)>;

  // Listeners of the completion report, called in the order they were added.
  class FinishedEvent {
   public:
    // Returns an id for RemoveListener.
    uint64_t AddListener(FinishedHandler listener);
    void RemoveListener(uint64_t id);
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    void Invoke(bool stopped) const;

   private:
    std::vector<std::pair<uint64_t, FinishedHandler>> listeners_;
    uint64_t next_id_ = 1;
  };

  explicit CoroutineHandler(std::shared_ptr<engine::Enumerator> routine) : Coroutine(std::move(routine)) {}

  // The routine; cleared when the handler finishes.
  std::shared_ptr<engine::Enumerator> Coroutine;
  bool Paused = false;
  bool Running = false;
  bool Stopped = false;
  FinishedEvent OnCompleted;

  // Starts the routine on the CoroutineManager; its first step has run when this returns. Without
  // a routine it logs and does nothing; on a handler that is already running it does nothing.
  void Start();
  // A paused routine is not advanced but keeps its place.
  void Pause() { Paused = true; }
  void Resume() { Paused = false; }
  // The finish (report, listeners dropped, routine cleared) happens at the next resumption.
  void Stop();
  // Adds a completion listener and returns this handler, so calls chain. On a handler that has
  // already finished the listener is called at once with the report it missed.
  std::shared_ptr<CoroutineHandler> OnComplete(FinishedHandler action);

  // True once the finish has happened.
  bool finished() const { return finished_; }

 private:
  static engine::Routine Wrap(std::shared_ptr<CoroutineHandler> self);
  void Finish();

  bool finished_ = false;
};

}  // namespace K4Engine
