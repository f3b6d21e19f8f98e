// The audio system of an engine instance: the sources that are enabled, the output they are mixed
// into (the null output until another is set) and the clips' samples prepared at the output rate.
// At the start of every frame it mixes as many sample frames as the output asks for, in blocks.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/audio/software_mixer.h"

namespace engine {

class AudioClip;
class AudioSource;
class Runtime;

class AudioSystem {
 public:
  static constexpr int kBlockFrames = 480;  // 10 ms at 48 kHz

  explicit AudioSystem(Runtime& runtime);
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  AudioOutput& output() { return *output_; }
  // Replaces the output; playing sources keep their positions in seconds.
  void set_output(std::unique_ptr<AudioOutput> output);
  int sample_rate() const { return output_->sample_rate(); }

  // The clip's samples at the output rate, made once per clip while the clip lives; nullptr when
  // the clip cannot be played (logged once per clip).
  std::shared_ptr<const PcmData> pcm_for(const std::shared_ptr<AudioClip>& clip);

  // Mixes `frames` sample frames of every enabled source and hands them to the output.
  void render(int64_t frames);
  // Sources mixed each frame; AudioSource registers itself while enabled.
  void add(AudioSource* source);
  void remove(AudioSource* source);
  size_t source_count() const { return sources_.size(); }

 private:
  void frame_start();

  Runtime& runtime_;
  std::unique_ptr<AudioOutput> output_;
  std::vector<AudioSource*> sources_;
  std::vector<float> block_;
  struct Cached {
    std::weak_ptr<AudioClip> clip;
    std::shared_ptr<const PcmData> pcm;  // nullptr: the clip failed
  };
  std::unordered_map<const AudioClip*, Cached> cache_;
};

// The engine instance's audio system, made on first use.
AudioSystem& audio_system(Runtime& runtime);

}  // namespace engine
