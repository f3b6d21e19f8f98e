// The software mixer: voices read decoded samples at the output rate and add them, scaled by a
// gain, into blocks of interleaved stereo floats. Mixing allocates nothing; everything a voice
// reads is prepared when it starts.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace engine {

class AudioClip;
class AudioMixerGroup;

// A clip's samples at the output rate, mono or stereo interleaved.
struct PcmData {
  int channels = 0;  // 1 or 2
  int64_t frames = 0;
  const float* samples = nullptr;  // into `owned`, or into the clip's own data
  std::vector<float> owned;
  std::shared_ptr<const AudioClip> clip;  // keeps `samples` alive when they are the clip's
};

// Makes the clip's samples at `rate`: shares the clip's data when it is already mono or stereo at
// that rate; otherwise resamples with libsamplerate and keeps the first two channels. nullptr
// (and a line in `error`) when the clip is empty or cannot be converted.
std::shared_ptr<const PcmData> make_pcm(const std::shared_ptr<const AudioClip>& clip, int rate, std::string* error);

struct Voice {
  std::shared_ptr<const PcmData> pcm;
  int64_t position = 0;  // next frame to play
  bool loop = false;
  bool playing = false;
};

// Linear gain of a group: its volume and its parents' volumes (decibels) multiplied; 1 for none.
float group_gain(const AudioMixerGroup* group);

// Adds the voice's next out.size()/2 frames times `gain` into `out` and advances it; a voice that
// reaches its end wraps when it loops and stops otherwise. A gain of 0 only advances.
void mix_voice(Voice& voice, float gain, std::span<float> out);

}  // namespace engine
