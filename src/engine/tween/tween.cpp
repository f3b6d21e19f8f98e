/*
 * Turns elapsed time into a loop number and an eased fraction, which the derived class shows in
 * Render. Advance only adds to elapsed_ and hands over to Goto, which waits out the delay, calls
 * Startup once, renders and then runs the callbacks. complete_ means the end was reached, while
 * killed_ takes the tween out of play; Complete sets both.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>

namespace engine {

Tween::Tween(float duration) : duration_(std::isfinite(duration) && duration > 0 ? duration : 0) {}

Tween& Tween::SetEase(Ease ease) {
  const auto n = static_cast<int32_t>(ease);
  ease_ = n >= 0 && n <= kLastEase ? ease : Ease::Unset;
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  // loops_ is therefore -1 or at least 1, and Goto relies on that when it takes loops_ - 1 as the
  // last loop.
  loops_ = loops < 0 ? -1 : std::max(1, loops);
  loop_type_ = type;
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  delay_ = std::isfinite(seconds) && seconds > 0 ? seconds : 0;
  return *this;
}

Tween& Tween::SetUpdate(bool realTime) {
  real_time_ = realTime;
  return *this;
}

Tween& Tween::SetId(std::string id) {
  id_ = std::move(id);
  return *this;
}

Tween& Tween::SetTarget(Object* target) {
  target_ = Ref<Object>(target);
  target_key_ = target;
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  on_complete_ = std::move(callback);
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  on_update_ = std::move(callback);
  return *this;
}

double Tween::FullDuration() const { return delay_ + static_cast<double>(duration_) * std::max(1, loops_); }

void Tween::Kill(bool complete) {
  if (killed_) return;
  if (complete && !complete_) Complete();
  killed_ = true;
}

void Tween::Complete() {
  if (killed_ || complete_) {
    killed_ = true;
    return;
  }
  double end = FullDuration();
  if (loops_ < 0) {  // the end of the loop now running
    // With a delay of 1, a duration of 2 and 6 seconds elapsed, loop is 2 and end is 1 + 3 * 2 =
    // 7.
    const double loop = duration_ > 0 ? std::floor(std::max(0.0, elapsed_ - delay_) / duration_) : 0;
    end = delay_ + (loop + 1) * duration_;
    // Goto treats endless loops as never done: render the end of this loop, then finish here.
    elapsed_ = end;
    if (targetLost()) {
      killed_ = true;
      return;
    }
    if (!started_) {
      started_ = true;
      Startup();
    }
    const int index = static_cast<int>(loop);
    const bool forward = !(loop_type_ == LoopType::Yoyo && index % 2 == 1);
    Render(forward ? 1.0f : 0.0f, index, forward);
    // Both flags are set before the callbacks, so a callback that calls Kill or Complete again
    // does not run them twice.
    complete_ = true;
    killed_ = true;
    if (on_update_) on_update_();
    if (on_complete_) on_complete_();
    return;
  }
  Goto(end);
  killed_ = true;
}

void Tween::Advance(double dt) {
  if (killed_ || paused_ || complete_) return;
  Goto(elapsed_ + (std::isfinite(dt) && dt > 0 ? dt : 0));
}

void Tween::Goto(double t) {
  if (killed_ && !complete_) return;
  if (targetLost()) {  // its object is gone: nothing left to change, no callbacks
    killed_ = true;
    return;
  }
  elapsed_ = std::max(0.0, t);
  // Applies only before the start; a started tween sent back into its delay renders the beginning
  // of its first loop.
  if (elapsed_ + 1e-9 < delay_ && !started_) return;
  if (!started_) {
    started_ = true;
    Startup();
  }
  // Frame times summed up fall a hair short of round numbers (30 frames of 1/30 s): within a
  // nanosecond counts as reached, so a 1 s tween ends on the 30th frame.
  constexpr double kSlack = 1e-9;
  const double p = std::max(0.0, elapsed_ - delay_) + kSlack;
  bool done = false;
  int loop = 0;
  float fraction = 1;
  if (duration_ <= 0) {
    done = loops_ >= 0;
    loop = loops_ > 0 ? loops_ - 1 : 0;
  } else if (loops_ >= 0 && p >= static_cast<double>(duration_) * loops_) {
    done = true;
    loop = loops_ - 1;
  } else {
    const double whole = std::floor(p / duration_);
    loop = static_cast<int>(std::min<double>(whole, 1e9));
    // For a duration of 2 and 5 seconds past the delay, whole is 2 and fraction 0.5. The slack is
    // taken off again, and the max stops a loop entered through it from going negative.
    fraction = static_cast<float>(std::max(0.0, p - kSlack - whole * duration_) / duration_);
  }
  completed_loops_ = done ? std::max(1, loops_) : loop;
  const bool forward = !(loop_type_ == LoopType::Yoyo && loop % 2 == 1);
  Render(EaseValue(ease_, forward ? fraction : 1 - fraction), loop, forward);
  // Read before complete_ changes: a later Goto on a finished tween still renders and runs
  // OnUpdate, but not OnComplete.
  const bool finishing = done && !complete_;
  if (finishing) complete_ = true;
  if (on_update_) on_update_();
  if (finishing && on_complete_) on_complete_();
}

}  // namespace engine
