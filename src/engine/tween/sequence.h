// A sequence: tweens and callbacks placed on one timeline, run as one tween (with its own delay,
// loops, ease (Linear by default) and callbacks). A tween put into a sequence leaves the
// manager's list: the sequence alone advances it from then on.
#pragma once

#include <functional>
#include <vector>

#include "engine/tween/tween.h"

namespace engine {

class Sequence final : public Tween {
 public:
  Sequence();

  // After everything placed so far.
  Sequence& Append(const TweenPtr& tween);
  // At the start of the tween appended or inserted last (at 0 when there is none).
  Sequence& Join(const TweenPtr& tween);
  // At `at` seconds from the sequence's start.
  Sequence& Insert(float at, const TweenPtr& tween);
  // An empty stretch after everything placed so far.
  Sequence& AppendInterval(float seconds);
  // A callback after everything placed so far.
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float at, std::function<void()> callback);

  // A tween that cannot join (already in a sequence, killed, or the sequence itself) makes the
  // placing operations throw std::invalid_argument, naming why.
  size_t size() const { return items_.size(); }

 protected:
  void Render(float eased, int loop, bool forward) override;

 private:
  struct Item {
    double at = 0;
    TweenPtr tween;                  // or
    std::function<void()> callback;  // a callback at `at`
  };
  void place(double at, const TweenPtr& tween);
  void grow(double end);
  void run_to(double target);

  std::vector<Item> items_;
  double length_ = 0;      // the end of the last thing placed
  double last_start_ = 0;  // where Join places
  double position_ = -1;   // the timeline position rendered last (-1: none yet)
  int loop_ = 0;
};

using SequencePtr = std::shared_ptr<Sequence>;

}  // namespace engine
