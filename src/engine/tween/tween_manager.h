// The running tweens of one engine instance, advanced at the start of every frame (before the
// behaviours' Update), each by the frame's scaled delta time or, if set to real time, by its
// real delta time. Tweens are found again by their target object or their id.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/tween/sequence.h"
#include "engine/tween/tweener.h"

namespace engine {

class Runtime;

class TweenManager {
 public:
  // The manager of `runtime`, made (and hooked into its frame) on first use.
  static TweenManager& of(Runtime& runtime);

  // Starts `tween` running from the next frame; returns it.
  template <class T>
  std::shared_ptr<T> Add(std::shared_ptr<T> tween) {
    tweens_.push_back(tween);
    return tween;
  }
  std::shared_ptr<Sequence> NewSequence() { return Add(std::make_shared<Sequence>()); }
  // getter -> end over `duration` seconds, through setter.
  template <class V>
  std::shared_ptr<TweenerOf<V>> To(typename TweenerOf<V>::Getter getter, typename TweenerOf<V>::Setter setter, V end,
                                   float duration) {
    return Add(std::make_shared<TweenerOf<V>>(std::move(getter), std::move(setter), end, duration));
  }

  // One frame: every tween not in a sequence advances; finished and killed ones leave. A callback
  // that throws is reported (Runtime::report_failure) and kills its tween; the others go on.
  void Update(double scaledDelta, double realDelta);

  // By target object or id (a tween matches when its target is `target` or its id is `id`);
  // each returns how many tweens it reached. Tweens inside sequences are reached through them.
  int Kill(const void* target, const std::string& id, bool complete = false);
  int Complete(const void* target, const std::string& id);
  int Pause(const void* target, const std::string& id);
  int Play(const void* target, const std::string& id);
  int KillAll(bool complete = false);

  // Tweens alive and not in a sequence (paused ones included).
  size_t ActiveCount() const;

 private:
  template <class F>
  int each(const void* target, const std::string& id, F&& f);
  void compact();

  std::vector<TweenPtr> tweens_;
  int depth_ = 0;  // > 0 while Update walks the list
};

}  // namespace engine
