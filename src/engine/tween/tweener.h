// Tweeners: one value driven from a getter's start value to an end value through a setter, for
// floats, 2- and 3-vectors and colours; and the punch, which pushes a 3-vector out and lets it
// swing back to where it started.
#pragma once

#include <functional>
#include <memory>

#include "engine/base/math.h"
#include "engine/tween/punch_curve.h"
#include "engine/tween/tween.h"

namespace engine {

inline float TweenLerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vector2 TweenLerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
inline Vector3 TweenLerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
inline Color TweenLerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

template <class V>
class TweenerOf final : public Tween {
 public:
  using Getter = std::function<V()>;
  using Setter = std::function<void(V)>;

  TweenerOf(Getter getter, Setter setter, V end, float duration)
      : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

  const V& startValue() const { return start_; }
  const V& endValue() const { return end_; }
  // Changes the end value; a running tween goes on from its start value towards the new one.
  void ChangeEndValue(V end) { end_ = end; }

 protected:
  void Startup() override { start_ = getter_(); }
  void Render(float eased, int loop, bool) override {
    V from = start_, to = end_;
    if (loopType() == LoopType::Incremental && loop > 0) {  // each loop adds the change once more
      const V change = end_ - start_;
      from = start_ + change * static_cast<float>(loop);
      to = from + change;
    }
    setter_(eased >= 1 ? to : eased <= 0 ? from : TweenLerp(from, to, eased));
  }

 private:
  Getter getter_;
  Setter setter_;
  V start_{};
  V end_;
};

// Colours have no scalar product; the incremental loops of a colour add the change per channel.
template <>
inline void TweenerOf<Color>::Render(float eased, int loop, bool) {
  Color from = start_, to = end_;
  if (loopType() == LoopType::Incremental && loop > 0) {
    const float k = static_cast<float>(loop);
    from = {start_.r + (end_.r - start_.r) * k, start_.g + (end_.g - start_.g) * k, start_.b + (end_.b - start_.b) * k,
            start_.a + (end_.a - start_.a) * k};
    to = {from.r + end_.r - start_.r, from.g + end_.g - start_.g, from.b + end_.b - start_.b,
          from.a + end_.a - start_.a};
  }
  setter_(eased >= 1 ? to : eased <= 0 ? from : TweenLerp(from, to, eased));
}

// Pushes a 3-vector by `punch` and back, swinging around its start (punch_curve.h); it ends
// exactly on the start value.
class PunchTweener final : public Tween {
 public:
  using Getter = std::function<Vector3()>;
  using Setter = std::function<void(Vector3)>;

  PunchTweener(Getter getter, Setter setter, Vector3 punch, float duration, int vibrato, float elasticity)
      : Tween(duration),
        getter_(std::move(getter)),
        setter_(std::move(setter)),
        punch_(punch),
        shape_(MakePunchShape(vibrato, elasticity, duration)) {}

  const PunchShape& shape() const { return shape_; }
  const Vector3& startValue() const { return start_; }

 protected:
  void Startup() override { start_ = getter_(); }
  void Render(float eased, int, bool) override { setter_(start_ + punch_ * PunchOffset(shape_, eased)); }

 private:
  Getter getter_;
  Setter setter_;
  Vector3 punch_;
  PunchShape shape_;
  Vector3 start_{};
};

}  // namespace engine
