// A timed volume change of one audio source: from a start value to an end value over a time,
// linearly, stepped by the owner's frame time, with one callback when it completes. Stands in for
// a tweening library until the host has one.
#pragma once

#include <functional>

#include "engine/audio/audio_source.h"
#include "engine/object/object.h"

namespace kel::audio {

class VolumeFade {
 public:
  // Starts driving `source` from `from` to `to` over `seconds` (at once for 0 or less); a fade
  // already running is dropped without its callback.
  void Start(engine::AudioSource* source, float from, float to, float seconds, std::function<void()> onComplete);
  // Advances by `dt` seconds; sets the volume and, at the end, runs the callback once.
  void Step(double dt);
  bool running() const { return running_; }
  void Kill() { running_ = false; }

 private:
  engine::Ref<engine::AudioSource> source_;
  float from_ = 0, to_ = 0;
  double duration_ = 0, elapsed_ = 0;
  bool running_ = false;
  std::function<void()> onComplete_;
};

}  // namespace kel::audio
