// An operation that completes in the background (scene load, resource load, web request).
// Routines can wait for one; callers may poll `isDone` once a frame.
#pragma once

#include <functional>
#include <vector>

namespace engine {

class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : progress_; }
  // Listeners run once, on the main thread, when the operation completes (at once if it has).
  void on_completed(std::function<void(AsyncOperation&)> listener);

  // Advanced by whoever owns the operation, on the main thread.
  void set_progress(float p) { progress_ = p; }
  void complete();

 private:
  bool done_ = false;
  float progress_ = 0;
  std::vector<std::function<void(AsyncOperation&)>> listeners_;
};

}  // namespace engine
