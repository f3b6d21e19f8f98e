/*
 * Keeps one main voice for the clip and a fixed set of one-shot voices, and adds them into the
 * block the audio system passes to Mix. Enabling registers the source with that system; disabling
 * stops and removes it, and system_ is set only in between. Positions are counted in frames at the
 * output rate, so a change of rate has to go through Rebind.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/content/audio_clip.h"
#include "engine/content/audio_mixer.h"
#include "engine/object/runtime.h"

namespace engine {

AudioSource::~AudioSource() {
  if (system_) system_->remove(this);
}

// While the source is not registered this asks the current runtime, whose audio system is created
// by the call if it has none yet.
int AudioSource::rate() const {
  if (system_) return system_->sample_rate();
  Runtime* rt = Runtime::current();
  return rt ? audio_system(*rt).sample_rate() : 48000;
}

void AudioSource::set_clip(std::shared_ptr<AudioClip> clip) {
  if (clip == clip_) return;
  main_.playing = false;
  main_.position = 0;
  // prepare fetches samples only when pcm is empty, so keeping the old ones would play the
  // previous clip.
  main_.pcm.reset();
  paused_ = false;
  clip_ = std::move(clip);
}

void AudioSource::set_volume(float volume) { volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f; }

bool AudioSource::isPlaying() const {
  if (main_.playing && !paused_) return true;
  return std::any_of(shots_.begin(), shots_.end(), [](const OneShot& s) { return s.voice.playing; });
}

float AudioSource::time() const {
  return static_cast<float>(static_cast<double>(main_.position) / static_cast<double>(rate()));
}

void AudioSource::set_time(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  int64_t frame = static_cast<int64_t>(std::llround(static_cast<double>(seconds) * rate()));
  if (clip_) {
    // The prepared length may differ from the clip's by the rounding of the rate conversion.
    const int64_t end =
        main_.pcm ? main_.pcm->frames : static_cast<int64_t>(std::ceil(static_cast<double>(clip_->length()) * rate()));
    // The last valid frame is end - 1: at 48000 Hz, 5 s into a 1 s clip becomes frame 47999, and
    // an empty clip gives 0.
    frame = std::min(frame, std::max<int64_t>(end - 1, 0));
  } else {
    frame = 0;
  }
  main_.position = frame;
}

bool AudioSource::prepare(Voice& voice, const std::shared_ptr<AudioClip>& clip) {
  if (!clip) return false;
  if (!voice.pcm) {
    Runtime* rt = system_ ? nullptr : Runtime::current();
    AudioSystem* system = system_ ? system_ : rt ? &audio_system(*rt) : nullptr;
    if (!system) return false;
    voice.pcm = system->pcm_for(clip);
  }
  return voice.pcm != nullptr;
}

void AudioSource::Play() {
  if (!prepare(main_, clip_)) return;
  // Rewinds only a sounding clip; a paused one keeps its position and resumes from there.
  if (main_.playing && !paused_) main_.position = 0;
  if (main_.position >= main_.pcm->frames) main_.position = 0;
  main_.loop = loop;
  main_.playing = true;
  paused_ = false;
}

void AudioSource::Stop() {
  main_.playing = false;
  main_.position = 0;
  paused_ = false;
  for (auto& s : shots_) {
    s.voice.playing = false;
    s.clip.reset();
    s.voice.pcm.reset();
  }
}

void AudioSource::Pause() {
  if (main_.playing) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  if (!clip) return;
  // A free slot, else the one nearest its end.
  OneShot* slot = nullptr;
  for (auto& s : shots_) {
    if (!s.voice.playing) {
      slot = &s;
      break;
    }
    // Compares the frames left: between slots with 100 and 4000 remaining, the one with 100 is
    // replaced.
    if (!slot || (s.voice.pcm->frames - s.voice.position) < (slot->voice.pcm->frames - slot->voice.position)) slot = &s;
  }
  // Built aside, so a clip that cannot be prepared leaves the sound in the chosen slot untouched.
  OneShot fresh;
  fresh.clip = std::move(clip);
  fresh.scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
  if (!prepare(fresh.voice, fresh.clip)) return;
  fresh.voice.playing = true;
  *slot = std::move(fresh);
}

void AudioSource::Mix(std::span<float> out) {
  const float group = group_gain(outputAudioMixerGroup.get());
  const float gain = mute ? 0.0f : volume_ * group;
  if (main_.playing && !paused_) {
    // Copied again on each mix, so changing loop takes effect while the clip is playing.
    main_.loop = loop;
    mix_voice(main_, gain, out);
  }
  for (auto& s : shots_) {
    if (!s.voice.playing) continue;
    mix_voice(s.voice, gain * s.scale, out);
  }
}

void AudioSource::Rebind(int old_rate, int new_rate) {
  auto rebind = [&](Voice& v, const std::shared_ptr<AudioClip>& clip) {
    // Half a second is frame 24000 at 48000 Hz and becomes frame 22050 at 44100 Hz.
    v.position = static_cast<int64_t>(static_cast<double>(v.position) * new_rate / old_rate);
    v.pcm.reset();
    // A voice that is stopped at the start gets no samples here; Play prepares them when they are
    // needed.
    if (clip && (v.playing || v.position > 0)) prepare(v, clip);
    if (v.pcm && v.position >= v.pcm->frames) v.position = 0;
  };
  rebind(main_, clip_);
  for (auto& s : shots_) {
    if (s.voice.playing) rebind(s.voice, s.clip);
  }
}

void AudioSource::OnEnable() {
  system_ = &audio_system(runtime());
  system_->add(this);
  if (playOnAwake && clip_) Play();
}

void AudioSource::OnDisable() {
  Stop();
  if (system_) system_->remove(this);
  system_ = nullptr;
}

}  // namespace engine
