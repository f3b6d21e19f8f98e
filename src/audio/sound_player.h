// The sound player: an effect source and two music channels, a table of clips by id, the mixer
// whose groups each play call chooses, the automatic fade of music channel 1 at both ends of every
// pass of its clip, and a timed fade of that channel. Lives on the object made from the built-in
// resource "SoundManager".
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/content/audio_clip.h"
#include "engine/content/audio_mixer.h"
#include "engine/object/component.h"
#include "engine/tween/tween.h"

class SoundPlayer final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "SoundPlayer";
  std::string type_name() const override { return kTypeName; }

  static constexpr float slowTime = 1.0f;
  static constexpr float slowTimeUpdateInterval = 0.1f;

  static SoundPlayer* Instance() { return sInstance.get(); }

  std::map<int32_t, std::shared_ptr<engine::AudioClip>> audioLookup;
  int32_t currentBackgroundAudioID = 0;
  int32_t currentBackgroundAudioID_2 = 0;
  engine::Ref<engine::AudioSource> audioSource;
  engine::Ref<engine::AudioSource> audioMusicSource;
  engine::Ref<engine::AudioSource> audioMusicSource_2;
  std::shared_ptr<engine::AudioMixer> audioMixer;
  std::vector<std::shared_ptr<engine::AudioMixerGroup>> mixerGroup;
  float slowTimer = 0;
  float nowVolume = 0;
  bool slowIsInit = false;
  bool inSetSoundVolumeByTime = false;

  bool Has(int32_t id) const { return audioLookup.count(id) > 0; }

  // Effects. The play calls throw std::out_of_range for a mixerIndex outside mixerGroup (or no
  // mixer) and std::logic_error when the source is missing; the bindings make both script errors.
  void PlayOneShot(int32_t id, int mixerIndex);
  void PlayOneShotWithClip(int32_t id, int mixerIndex, std::shared_ptr<engine::AudioClip> clip);
  float GetSoundCourse() const;
  void SetSoundCourse(float course);
  void SetSoundMute(bool val);
  void SetSoundEffectMute(bool val);
  void SetSoundEffectVolume(float val);
  void StopSoundMusic();
  void StartSoundMusic();

  // Music channel 1.
  void PlayBackgroundMusic(int32_t id, int mixerIndex);
  void PlayBackgroundMusicWithClip(int32_t id, int mixerIndex, std::shared_ptr<engine::AudioClip> clip);
  float GetBGMCourse() const;
  void SetBGMCourse(float course);
  int32_t GetLastBackgroundMusicID() const { return currentBackgroundAudioID; }
  void StopBackgroundMusic();
  void StartBackgroundMusic();
  void SetMusicVolume(float val);
  void SetMusicMute(bool val);

  // Music channel 2.
  void PlayBackgroundMusic_2(int32_t id, int mixerIndex);
  void PlayBackgroundMusicWithClip_2(int32_t id, int mixerIndex, std::shared_ptr<engine::AudioClip> clip);
  float GetBGMCourse_2() const;
  void SetBGMCourse_2(float course);
  void StopBackgroundMusic_2();

  // Sets channel 1 to `startvalue` and tweens it to `endvalue` over `time` seconds, with the
  // tweening's defaults (out-quad, scaled game time); a fade still running is dropped without
  // its end. The automatic fade waits meanwhile (and stays off after a fade that started at
  // exactly 1).
  void SetSoundVolumeByTime(float startvalue, float endvalue, float time);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::AudioSource& effect() const;
  engine::AudioSource& music(int channel) const;
  void route(engine::AudioSource& source, int mixerIndex, const char* operation) const;
  void playMusic(int channel, int32_t id, int mixerIndex, const char* operation);
  void playMusicWithClip(int channel, int32_t id, int mixerIndex, std::shared_ptr<engine::AudioClip> clip,
                         const char* operation);
  void automaticFade(float dt);
  void fadeStep(float dt, float direction);

  engine::TweenPtr volumeFade_;
  static inline engine::Ref<SoundPlayer> sInstance;
};
