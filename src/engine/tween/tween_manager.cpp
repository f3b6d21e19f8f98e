/*
 * Keeps the running tweens in one list and advances, finds or ends them by walking it by index.
 * Callbacks can re-enter the manager during a walk, so depth_ counts the walks in progress and
 * dead entries stay in their slots until the outermost one ends. Tweens that have joined a
 * sequence are skipped and then dropped.
 */
#include "engine/tween/tween_manager.h"

#include <exception>

#include "engine/object/runtime.h"

namespace engine {

TweenManager& TweenManager::of(Runtime& runtime) {
  if (auto* m = runtime.find_subsystem<TweenManager>()) return *m;
  auto& m = runtime.add_subsystem(std::make_unique<TweenManager>());
  Runtime* rt = &runtime;
  // Hooked up only when the manager is created; a second hook would advance every tween twice a
  // frame.
  runtime.add_frame_start([rt, &m] { m.Update(rt->time().deltaTime, rt->time().unscaledDeltaTime); });
  return m;
}

void TweenManager::Update(double scaledDelta, double realDelta) {
  ++depth_;
  // By index over the tweens there were: callbacks may add tweens (they run from the next frame).
  const size_t n = tweens_.size();
  for (size_t i = 0; i < n; ++i) {
    TweenPtr t = tweens_[i];  // held: a callback may kill it and empty its slot
    if (!t || !t->IsActive() || t->IsInSequence()) continue;
    try {
      t->Advance(t->isRealTime() ? realDelta : scaledDelta);
    } catch (const std::exception& e) {
      // Killed without completing, so the failure does not set off its OnComplete.
      t->Kill();
      report_failure(std::string("Tween: a callback failed: ") + e.what());
    }
    if (t->IsComplete()) t->Kill();
  }
  --depth_;
  compact();
}

void TweenManager::compact() {
  // Erasing would shift the slots under an outer loop. If a callback in Update calls Kill, depth_
  // goes from 1 to 2 and back, this returns, and Update erases at 0.
  if (depth_ > 0) return;
  std::erase_if(tweens_, [](const TweenPtr& t) { return !t || !t->IsActive() || t->IsInSequence(); });
}

template <class F>
int TweenManager::each(const void* target, const std::string& id, F&& f) {
  int n = 0;
  ++depth_;
  const size_t size = tweens_.size();
  for (size_t i = 0; i < size; ++i) {
    TweenPtr t = tweens_[i];
    if (!t || !t->IsActive() || t->IsInSequence()) continue;
    // A null target and an empty id match nothing, and a tween that fits both ways is counted
    // once.
    const bool match = (target && t->targetKey() == target) || (!id.empty() && t->id() == id);
    if (!match) continue;
    f(*t);
    ++n;
  }
  --depth_;
  compact();
  return n;
}

int TweenManager::Kill(const void* target, const std::string& id, bool complete) {
  return each(target, id, [complete](Tween& t) { t.Kill(complete); });
}
int TweenManager::Complete(const void* target, const std::string& id) {
  return each(target, id, [](Tween& t) { t.Complete(); });
}
int TweenManager::Pause(const void* target, const std::string& id) {
  return each(target, id, [](Tween& t) { t.Pause(); });
}
int TweenManager::Play(const void* target, const std::string& id) {
  return each(target, id, [](Tween& t) { t.Play(); });
}

// Walks the list itself because each would match no tween without a target or an id.
int TweenManager::KillAll(bool complete) {
  int n = 0;
  ++depth_;
  const size_t size = tweens_.size();
  for (size_t i = 0; i < size; ++i) {
    TweenPtr t = tweens_[i];
    if (!t || !t->IsActive() || t->IsInSequence()) continue;
    t->Kill(complete);
    ++n;
  }
  --depth_;
  compact();
  return n;
}

size_t TweenManager::ActiveCount() const {
  size_t n = 0;
  for (const auto& t : tweens_) n += t && t->IsActive() && !t->IsInSequence() ? 1 : 0;
  return n;
}

}  // namespace engine
