/*
 * Turns frame time into whole sample frames and counts, or on request keeps, what is submitted.
 */
#include "engine/audio/audio_output.h"

#include <algorithm>
#include <cmath>

namespace engine {

NullAudioOutput::NullAudioOutput(int sample_rate) : rate_(sample_rate > 0 ? sample_rate : 48000) {}

int64_t NullAudioOutput::frames_wanted(double dt) {
  if (paused_ || !(dt > 0)) return 0;
  // At 48000 Hz, steps of 1/144 s owe 333.33 frames each, so three calls return 333, 333 and 334.
  owed_ += dt * rate_;
  const double whole = std::floor(owed_ + 1e-9);  // 1/30 s steps must not lose a frame to rounding
  owed_ = std::max(0.0, owed_ - whole);
  return static_cast<int64_t>(whole);
}

void NullAudioOutput::submit(std::span<const float> samples) {
  submitted_ += static_cast<int64_t>(samples.size() / kChannels);
  if (capture_) captured_.insert(captured_.end(), samples.begin(), samples.end());
  record(samples);
}

}  // namespace engine
