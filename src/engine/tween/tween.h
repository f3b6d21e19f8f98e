// A tween: something that changes over time, with a delay, an ease, loops, a time base (scaled
// game time or real time), callbacks, and pause, play, kill and complete. The kinds are the
// tweeners of one value (tweener.h), the punch (tweener.h) and sequences (sequence.h); the
// TweenManager (tween_manager.h) advances every running tween once a frame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/object/object.h"
#include "engine/tween/ease.h"

namespace engine {

enum class LoopType : int32_t {
  Restart = 0,      // every loop runs from the start to the end
  Yoyo = 1,         // every second loop runs back from the end to the start
  Incremental = 2,  // every loop starts where the last ended, by the same change again
};

class Sequence;

class Tween : public std::enable_shared_from_this<Tween> {
 public:
  virtual ~Tween() = default;
  Tween(const Tween&) = delete;
  Tween& operator=(const Tween&) = delete;

  // Settings; each returns the tween, so they chain.
  Tween& SetEase(Ease ease);
  // `loops` runs of the tween (-1: for ever; 0 counts as 1).
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // Seconds before the tween starts (its start value is read when the delay is over).
  Tween& SetDelay(float seconds);
  // Real time when true (unaffected by the time scale), else scaled game time (the default).
  Tween& SetUpdate(bool realTime);
  Tween& SetId(std::string id);
  // The object the tween changes: killed with no callbacks once that object is destroyed, and
  // found by the manager's Kill/Complete/Pause/Play of that object.
  Tween& SetTarget(Object* target);
  Tween& OnComplete(std::function<void()> callback);
  Tween& OnUpdate(std::function<void()> callback);

  void Pause() { paused_ = true; }
  void Play() { paused_ = false; }
  // Stops the tween where it is; with `complete`, first jumps it to its end and runs OnComplete.
  void Kill(bool complete = false);
  // Jumps to the end (the end of the current loop for endless loops), runs OnUpdate and
  // OnComplete, and kills the tween.
  void Complete();

  Ease ease() const { return ease_; }
  int loops() const { return loops_; }
  LoopType loopType() const { return loop_type_; }
  float delay() const { return delay_; }
  bool isRealTime() const { return real_time_; }
  const std::string& id() const { return id_; }
  // The target's identity (kept after it is destroyed, so matching still works); nullptr if none.
  const void* targetKey() const { return target_key_; }
  // True when the tween had a target that has since been destroyed.
  bool targetLost() const { return target_key_ && !target_; }

  bool IsActive() const { return !killed_; }
  bool IsPlaying() const { return !killed_ && !paused_ && !complete_; }
  bool IsComplete() const { return complete_; }
  bool IsInSequence() const { return parent_ != nullptr; }
  // One loop's length in seconds.
  float Duration() const { return duration_; }
  // Delay plus every loop; endless loops count once.
  double FullDuration() const;
  // Seconds since the tween was made, delay included.
  double Elapsed() const { return elapsed_; }
  int CompletedLoops() const { return completed_loops_; }

  // Advances by `dt` seconds of the tween's own time base (the manager picks which). Script
  // callbacks may throw; the tween then stays where it was rendered.
  void Advance(double dt);
  // Renders the tween `t` seconds after it was made (delay included): the start value is read
  // the first time the delay is over; OnUpdate runs on every render, OnComplete once at the end.
  void Goto(double t);

 protected:
  explicit Tween(float duration);
  // Reads the start values; called once, when the delay is first over.
  virtual void Startup() {}
  // Shows the tween at the eased fraction `eased` of loop `loop` (0-based); `forward` is false in
  // the backward loops of a yoyo.
  virtual void Render(float eased, int loop, bool forward) = 0;
  // Sequences run their children's callbacks from Render; a sequence's ease defaults to Linear.
  friend class Sequence;
  Sequence* parent_ = nullptr;
  // Lets a looping sequence run a finished child again.
  void Rewind() { complete_ = false; }
  bool started() const { return started_; }
  void set_duration(float seconds) { duration_ = seconds > 0 ? seconds : 0; }

 private:
  float duration_;
  float delay_ = 0;
  int loops_ = 1;
  LoopType loop_type_ = LoopType::Restart;
  Ease ease_ = Ease::Unset;
  bool real_time_ = false;
  std::string id_;
  Ref<Object> target_;
  const void* target_key_ = nullptr;
  std::function<void()> on_complete_;
  std::function<void()> on_update_;
  double elapsed_ = 0;
  int completed_loops_ = 0;
  bool started_ = false;
  bool paused_ = false;
  bool killed_ = false;
  bool complete_ = false;
};

using TweenPtr = std::shared_ptr<Tween>;

}  // namespace engine
