/*
 * Start only stores a fade; each Step then sets the volume from elapsed time over duration, so not
 * even the start value is applied before the first Step.
 */
#include "audio/volume_fade.h"

#include <algorithm>

namespace kel::audio {

void VolumeFade::Start(engine::AudioSource* source, float from, float to, float seconds,
                       std::function<void()> onComplete) {
  source_ = engine::Ref<engine::AudioSource>(source);
  from_ = from;
  to_ = to;
  duration_ = seconds > 0 ? seconds : 0;
  elapsed_ = 0;
  onComplete_ = std::move(onComplete);
  running_ = true;
}

void VolumeFade::Step(double dt) {
  if (!running_) return;
  elapsed_ += dt > 0 ? dt : 0;
  const double t = duration_ > 0 ? std::min(1.0, elapsed_ / duration_) : 1.0;
  if (engine::AudioSource* s = source_.get()) s->set_volume(static_cast<float>(from_ + (to_ - from_) * t));
  if (t < 1.0) return;
  running_ = false;
  // The callback may start another fade.
  auto done = std::move(onComplete_);
  // A moved-from std::function has an unspecified value, so it is emptied here, before done() can
  // store a new callback through Start.
  onComplete_ = nullptr;
  if (done) done();
}

}  // namespace kel::audio
