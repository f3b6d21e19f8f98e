// The easing curves of tweens, by the names and numbers scripts use. The curves themselves are
// tweeny's (Robert Penner's equations); this file only maps the names onto them.
#pragma once

#include <cstdint>

namespace engine {

enum class Ease : int32_t {
  Unset = 0,  // the default: OutQuad
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr int32_t kLastEase = static_cast<int32_t>(Ease::InOutBounce);

// The eased fraction of `t` (clamped to 0..1). Exactly 0 at 0 and 1 at 1 for every curve, so a
// tween always ends on its end value; between them elastic and back curves leave 0..1.
float EaseValue(Ease ease, float t);

}  // namespace engine
