// The tweens games start most, made on an object's own engine instance with the object as the
// target (so they end when it is destroyed and Kill(object) finds them): moving (world or local
// position), scaling, the punch of the scale, and the fade of a graphic's alpha.
#pragma once

#include <memory>

#include "engine/base/math.h"
#include "engine/tween/tween_manager.h"

namespace engine {

class Transform;
class Graphic;

std::shared_ptr<TweenerOf<Vector3>> DOMove(Transform& transform, Vector3 end, float duration);
std::shared_ptr<TweenerOf<Vector3>> DOLocalMove(Transform& transform, Vector3 end, float duration);
std::shared_ptr<TweenerOf<Vector3>> DOScale(Transform& transform, Vector3 end, float duration);
// Scale by `punch` and back around the scale it had, with `vibrato` strokes a second and the
// strokes back past the start scaled by `elasticity` (0..1).
std::shared_ptr<PunchTweener> DOPunchScale(Transform& transform, Vector3 punch, float duration, int vibrato = 10,
                                           float elasticity = 1);
// The graphic's colour alpha to `alpha`.
std::shared_ptr<TweenerOf<float>> DOFade(Graphic& graphic, float alpha, float duration);

}  // namespace engine
