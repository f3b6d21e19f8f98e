#include "engine/tween/sequence.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

Sequence::Sequence() : Tween(0) { SetEase(Ease::Linear); }

void Sequence::grow(double end) {
  length_ = std::max(length_, end);
  set_duration(static_cast<float>(length_));
}

void Sequence::place(double at, const TweenPtr& tween) {
  if (!tween) throw std::invalid_argument("Sequence: the tween to place is none");
  if (tween.get() == this) throw std::invalid_argument("Sequence: a sequence cannot contain itself");
  if (tween->parent_) throw std::invalid_argument("Sequence: the tween is in a sequence already");
  if (!tween->IsActive()) throw std::invalid_argument("Sequence: the tween was killed");
  for (const Tween* up = parent_; up; up = up->parent_)
    if (up == tween.get()) throw std::invalid_argument("Sequence: a sequence cannot contain its own parent");
  // A child runs once through its loops inside the timeline: endless loops run once.
  if (tween->loops() < 0) tween->SetLoops(1, tween->loopType());
  tween->parent_ = this;
  tween->Play();
  at = std::isfinite(at) && at > 0 ? at : 0;
  items_.push_back({at, tween, nullptr});
  last_start_ = at;
  grow(at + tween->FullDuration());
}

Sequence& Sequence::Append(const TweenPtr& tween) {
  place(length_, tween);
  return *this;
}

Sequence& Sequence::Join(const TweenPtr& tween) {
  place(last_start_, tween);
  return *this;
}

Sequence& Sequence::Insert(float at, const TweenPtr& tween) {
  place(at, tween);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (std::isfinite(seconds) && seconds > 0) grow(length_ + seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  items_.push_back({length_, nullptr, std::move(callback)});
  return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
  const double when = std::isfinite(at) && at > 0 ? at : 0;
  items_.push_back({when, nullptr, std::move(callback)});
  grow(when);
  return *this;
}

void Sequence::run_to(double target) {
  const double from = position_;
  position_ = target;
  // By index: a callback may place more items.
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item item = items_[i];
    if (item.tween) {
      const double local = target - item.at;
      if (local < 0 && !item.tween->started()) continue;  // not reached yet: its start is read later
      item.tween->Goto(std::clamp(local, 0.0, item.tween->FullDuration()));
    } else if (item.callback && from < item.at && item.at <= target) {
      item.callback();
    }
  }
}

void Sequence::Render(float eased, int loop, bool) {
  if (loop != loop_) {
    // A new loop: going forward, what the last loop had left runs first; then the timeline
    // starts again with every child able to finish once more.
    if (loop > loop_ && position_ >= 0 && loopType() != LoopType::Yoyo) run_to(length_);
    loop_ = loop;
    position_ = -1;
    for (auto& item : items_)
      if (item.tween) item.tween->Rewind();
  }
  run_to(static_cast<double>(eased) * length_);
}

}  // namespace engine
