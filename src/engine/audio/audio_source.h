// A sound source on a game object: plays its clip (from a position, looping or once), plays
// one-shot clips over it, and sends both through its output mixer group at its volume. The engine's
// audio system mixes every enabled source once a frame, so positions move with the frame clock.
#pragma once

#include <array>
#include <memory>
#include <span>

#include "engine/audio/software_mixer.h"
#include "engine/object/component.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;
class AudioSystem;

class AudioSource final : public Behaviour {
 public:
  static constexpr const char* kTypeName = "engine.AudioSource";
  // One-shots that sound at once; a further one replaces the one closest to its end.
  static constexpr size_t kMaxOneShots = 8;

  AudioSource() = default;
  ~AudioSource() override;
  std::string type_name() const override { return "AudioSource"; }

  const std::shared_ptr<AudioClip>& clip() const { return clip_; }
  // A new clip stops the source and rewinds it.
  void set_clip(std::shared_ptr<AudioClip> clip);
  float volume() const { return volume_; }
  void set_volume(float volume);  // clamped to 0..1
  bool mute = false;
  bool loop = false;
  bool playOnAwake = true;
  // nullptr: straight to the output.
  std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;

  // The clip or a one-shot is sounding (a paused clip is not).
  bool isPlaying() const;
  // Position of the clip in seconds.
  float time() const;
  void set_time(float seconds);  // clamped to the clip

  // Plays the clip from the held position (the start, after Stop or the end); a playing clip
  // starts over. Without a clip nothing plays.
  void Play();
  // Stops the clip and the one-shots and rewinds.
  void Stop();
  void Pause();
  void UnPause();
  // Plays `clip` once, over whatever the source plays, at volume() * volumeScale.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1);

  // Adds this frame's samples into `out` (interleaved stereo) and advances; the audio system calls it.
  void Mix(std::span<float> out);
  // The output rate changed: positions keep their time, samples are made again at `rate`.
  void Rebind(int old_rate, int new_rate);
  // The audio system ends before the source.
  void Detach() { system_ = nullptr; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  bool prepare(Voice& voice, const std::shared_ptr<AudioClip>& clip);
  int rate() const;

  std::shared_ptr<AudioClip> clip_;
  float volume_ = 1;
  bool paused_ = false;
  Voice main_;
  struct OneShot {
    Voice voice;
    std::shared_ptr<AudioClip> clip;
    float scale = 1;
  };
  std::array<OneShot, kMaxOneShots> shots_{};
  AudioSystem* system_ = nullptr;  // set while registered for mixing
};

}  // namespace engine
