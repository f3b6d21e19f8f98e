/*
 * Plays clips by number on three audio sources, one for effects and two for music. A play call
 * finds or registers its clip in audioLookup, routes the source to a mixer group and starts it;
 * routing throws while no groups are present, and Awake registers the sink that fills them before
 * it starts the mixer load. Update drives the automatic fade of music channel 1, while
 * SetSoundVolumeByTime takes over that channel's volume with a tween and holds the automatic fade
 * back through inSetSoundVolumeByTime.
 */
#include "audio/sound_player.h"

#include <stdexcept>
#include <string>

#include "assets/k4_audio_mixer_loader.h"
#include "engine/object/runtime.h"
#include "engine/tween/tween_manager.h"

namespace {
constexpr int kEffect = 0;
}

engine::AudioSource& SoundPlayer::effect() const { return music(kEffect); }

// Channel 0 is the effect source; 1 and 2 are the music channels.
engine::AudioSource& SoundPlayer::music(int channel) const {
  // Callers must pass 0 to 2: a higher number would select the second music source here but run
  // past the names table below.
  const engine::Ref<engine::AudioSource>& ref = channel == kEffect ? audioSource
                                                : channel == 1     ? audioMusicSource
                                                                   : audioMusicSource_2;
  if (!ref) {
    static const char* const names[] = {"audioSource", "audioMusicSource", "audioMusicSource_2"};
    throw std::logic_error(std::string("SoundPlayer: ") + names[channel] +
                           " is none (set it in the SoundManager template)");
  }
  return *ref;
}

void SoundPlayer::route(engine::AudioSource& source, int mixerIndex, const char* operation) const {
  // Ruling out an empty list first keeps size() - 1 in the later message from wrapping around.
  if (!audioMixer || mixerGroup.empty()) {
    throw std::out_of_range(std::string("SoundPlayer.") + operation +
                            ": no audio mixer is loaded (Sounds/b_music/AudioMixer.mixer), so there is no group " +
                            std::to_string(mixerIndex));
  }
  // The sign is tested before the cast, which would turn -1 into a huge index. With 3 groups, 0 to
  // 2 pass and 3 throws.
  if (mixerIndex < 0 || static_cast<size_t>(mixerIndex) >= mixerGroup.size()) {
    throw std::out_of_range(std::string("SoundPlayer.") + operation + ": mixerIndex " + std::to_string(mixerIndex) +
                            " is outside the mixer's " + std::to_string(mixerGroup.size()) +
                            (mixerGroup.size() == 1 ? " group (0 to " : " groups (0 to ") +
                            std::to_string(mixerGroup.size() - 1) + ")");
  }
  source.outputAudioMixerGroup = mixerGroup[static_cast<size_t>(mixerIndex)];
}

// ---- effects ----

void SoundPlayer::PlayOneShot(int32_t id, int mixerIndex) {
  auto it = audioLookup.find(id);
  // An unknown id is ignored before the source and mixer are checked, so it cannot throw for
  // either.
  if (it == audioLookup.end()) return;
  engine::AudioSource& s = effect();
  route(s, mixerIndex, "PlayOneShot");
  s.PlayOneShot(it->second);
}

void SoundPlayer::PlayOneShotWithClip(int32_t id, int mixerIndex, std::shared_ptr<engine::AudioClip> clip) {
  auto it = audioLookup.try_emplace(id, std::move(clip)).first;  // a known id keeps its first clip
  engine::AudioSource& s = effect();
  route(s, mixerIndex, "PlayOneShotWithClip");
  s.PlayOneShot(it->second);
}

float SoundPlayer::GetSoundCourse() const { return effect().time(); }
void SoundPlayer::SetSoundCourse(float course) { effect().set_time(course); }
// Muting the effect source also suspends the automatic music fade, which tests this flag.
void SoundPlayer::SetSoundMute(bool val) { effect().mute = val; }
void SoundPlayer::SetSoundEffectMute(bool val) { effect().mute = val; }
void SoundPlayer::SetSoundEffectVolume(float val) { effect().set_volume(val); }

void SoundPlayer::StopSoundMusic() {
  engine::AudioSource& s = effect();
  if (s.isPlaying()) s.Stop();
}

void SoundPlayer::StartSoundMusic() {
  engine::AudioSource& s = effect();
  if (!s.isPlaying()) s.Play();
}

// ---- music ----

void SoundPlayer::playMusic(int channel, int32_t id, int mixerIndex, const char* operation) {
  engine::AudioSource& s = music(channel);
  int32_t& current = channel == 1 ? currentBackgroundAudioID : currentBackgroundAudioID_2;
  if (s.isPlaying() && id == current) return;  // the same music is not restarted
  current = id;
  auto it = audioLookup.find(id);
  if (it == audioLookup.end()) return;
  s.set_clip(it->second);
  route(s, mixerIndex, operation);
  s.set_time(0);
  s.Play();
  slowIsInit = false;
}

void SoundPlayer::playMusicWithClip(int channel, int32_t id, int mixerIndex, std::shared_ptr<engine::AudioClip> clip,
                                    const char* operation) {
  engine::AudioSource& s = music(channel);
  int32_t& current = channel == 1 ? currentBackgroundAudioID : currentBackgroundAudioID_2;
  // While this id is playing, the call ends here and the given clip is neither registered nor
  // played.
  if (s.isPlaying() && id == current) return;
  current = id;
  // Copied here and moved only on the next line; the other order would register an empty clip.
  audioLookup.try_emplace(id, clip);
  s.set_clip(std::move(clip));  // the given clip plays even when the id was known with another
  // Channel 2 keeps whatever loop setting its source has.
  if (channel == 1) s.loop = true;
  route(s, mixerIndex, operation);
  s.set_time(0);
  s.Play();
  if (channel == 1) slowIsInit = false;
}

void SoundPlayer::PlayBackgroundMusic(int32_t id, int mixerIndex) {
  playMusic(1, id, mixerIndex, "PlayBackgroundMusic");
}
void SoundPlayer::PlayBackgroundMusicWithClip(int32_t id, int mixerIndex, std::shared_ptr<engine::AudioClip> clip) {
  playMusicWithClip(1, id, mixerIndex, std::move(clip), "PlayBackgroundMusicWithClip");
}
float SoundPlayer::GetBGMCourse() const { return music(1).time(); }
void SoundPlayer::SetBGMCourse(float course) { music(1).set_time(course); }

void SoundPlayer::StopBackgroundMusic() {
  engine::AudioSource& s = music(1);
  if (s.isPlaying()) s.Stop();
}

void SoundPlayer::StartBackgroundMusic() {
  engine::AudioSource& s = music(1);
  if (!s.isPlaying()) s.Play();
}

void SoundPlayer::SetMusicVolume(float val) { music(1).set_volume(val); }
void SoundPlayer::SetMusicMute(bool val) { music(1).mute = val; }

void SoundPlayer::PlayBackgroundMusic_2(int32_t id, int mixerIndex) {
  playMusic(2, id, mixerIndex, "PlayBackgroundMusic_2");
}
void SoundPlayer::PlayBackgroundMusicWithClip_2(int32_t id, int mixerIndex, std::shared_ptr<engine::AudioClip> clip) {
  playMusicWithClip(2, id, mixerIndex, std::move(clip), "PlayBackgroundMusicWithClip_2");
}
float SoundPlayer::GetBGMCourse_2() const { return music(2).time(); }
void SoundPlayer::SetBGMCourse_2(float course) { music(2).set_time(course); }

void SoundPlayer::StopBackgroundMusic_2() {
  engine::AudioSource& s = music(2);
  if (s.isPlaying()) s.Stop();
}

// ---- fades ----

void SoundPlayer::SetSoundVolumeByTime(float startvalue, float endvalue, float time) {
  engine::AudioSource& s = music(1);
  // Without this the old fade would keep writing the volume, and its completion could clear the
  // flag while the new fade still runs.
  if (volumeFade_) volumeFade_->Kill();
  inSetSoundVolumeByTime = true;
  s.set_volume(startvalue);
  engine::Ref<engine::AudioSource> source(&s);
  engine::Ref<SoundPlayer> self(this);
  volumeFade_ = engine::TweenManager::of(runtime()).To<float>([source] { return source ? source->volume() : 0.0f; },
                                                              [source](float v) {
                                                                if (source) source->set_volume(v);
                                                              },
                                                              endvalue, time);
  volumeFade_->SetTarget(&s);
  // A fade from exactly full volume leaves the automatic fade off when it ends.
  volumeFade_->OnComplete([self, startvalue] {
    if (self && startvalue != 1.0f) self->inSetSoundVolumeByTime = false;
  });
}

// Changes the volume by a tenth of nowVolume whenever slowTimer has gathered 0.1 s, so a whole
// fade takes about a second: from 0.8, each step is 0.08. Surplus time is dropped, so frames of
// 0.03 s give a step every 0.12 s.
void SoundPlayer::fadeStep(float dt, float direction) {
  slowTimer += dt;
  if (slowTimer < slowTimeUpdateInterval) return;
  engine::AudioSource& s = *audioMusicSource;
  s.set_volume(s.volume() + nowVolume * 0.1f * direction);
  slowTimer = 0;
}

void SoundPlayer::automaticFade(float dt) {
  engine::AudioSource* s = audioMusicSource.get();
  if (!s || !s->clip()) return;
  if (audioSource && audioSource->mute) return;
  if (inSetSoundVolumeByTime) return;
  const float position = s->time();
  const float length = s->clip()->length();
  // In a 60 s clip the volume rises up to 1 s, falls from 59 s and is left alone in between.
  if (position <= slowTime) {
    // On a later pass of a looping clip the flag is still set, so nowVolume keeps the level
    // captured earlier instead of the 0 left by the fade-out.
    if (!slowIsInit) {
      slowIsInit = true;
      nowVolume = s->volume();
      s->set_volume(0);
    }
    fadeStep(dt, 1);
    // Late steps can leave the rise short, so the captured level is set outright near its end. At
    // 0.12 s a step, only about 8 of 10 steps fit by then.
    if (position >= 0.95f) s->set_volume(nowVolume);
  } else if (position >= length - slowTime) {
    fadeStep(dt, -1);
    if (position >= length - 0.1f) s->set_volume(0);
  }
}

// ---- lifecycle ----

void SoundPlayer::Awake() {
  // Set before the mixer load starts, because the sink finds the player through Instance(). It
  // captures no pointer, so a mixer arriving after the player is gone is ignored.
  sInstance = engine::Ref<SoundPlayer>(this);
  K4Engine::K4AudioMixerLoader::SetSoundPlayerSink(
      [](const std::shared_ptr<engine::AudioMixer>& mixer, const K4Engine::K4AudioMixerLoader::MixerGroups& groups) {
        if (SoundPlayer* player = SoundPlayer::Instance()) {
          player->audioMixer = mixer;
          player->mixerGroup = groups;
        }
      });
  K4Engine::K4AudioMixerLoader::AudioMixerInit();
}

void SoundPlayer::Update() {
  // The timed fade is a tween: it has advanced at the start of this frame.
  automaticFade(static_cast<float>(runtime().time().deltaTime));
}

void SoundPlayer::OnDestroy() {
  if (volumeFade_) volumeFade_->Kill();
  // An older player being destroyed must not clear the reference to a newer one.
  if (sInstance.get() == this) sInstance.reset();
}
