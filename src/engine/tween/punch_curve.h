// The punch curve: a push out and back that swings around the start a few times and settles.
// tweeny has no such curve; the rest of the tweening stands on tweeny's easings.
#pragma once

namespace engine {

struct PunchShape {
  int swings = 2;        // out-and-back strokes (at least 2: out, then back past the start)
  float elasticity = 1;  // 0..1: how far the strokes back go past the start, against the punch
};

// The shape a punch of `duration` seconds with `vibrato` strokes a second takes: vibrato x
// duration strokes, at least 2; elasticity clamped to 0..1.
PunchShape MakePunchShape(int vibrato, float elasticity, float duration);

// The offset, as a fraction of the punch, at `t` (0..1) of the punch: 0 at both ends, +1 at the
// end of the first stroke, then strokes that shrink in equal steps towards 0, every second one
// to the other side of the start and scaled by the elasticity. Each stroke is a half sine, so
// the motion turns smoothly at every extreme.
float PunchOffset(const PunchShape& shape, float t);

}  // namespace engine
