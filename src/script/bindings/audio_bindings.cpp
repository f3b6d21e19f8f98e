// Sound for scripts: the engine's audio source (host.engine.AudioSource), the array of mixer
// groups, the sound manager and the sound player with every operation (host.SoundPlayer.Instance).
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/sound_manager.h"
#include "audio/sound_player.h"
#include "engine/audio/audio_source.h"
#include "engine/content/audio_clip.h"
#include "engine/content/audio_mixer.h"
#include "script/bindings/bindings_modules.h"
#include "script/bridge/bridge.h"

KEL_SCRIPT_PROCESS_LIFETIME(SoundManager);

namespace kel::bindings {

namespace {

using bridge::Binder;
using engine::AudioSource;
using Clip = std::shared_ptr<engine::AudioClip>;
using Group = std::shared_ptr<engine::AudioMixerGroup>;
using Groups = bridge::HostArray<Group>;

void check_group_index(const Groups& a, int64_t i) {
  if (i < 0 || static_cast<size_t>(i) >= a.items.size())
    throw std::out_of_range("index " + std::to_string(i) + " is outside the array of " +
                            std::to_string(a.items.size()) + " groups");
}

void bind_audio_source(Binder& b) {
  b.Class<AudioSource, engine::Behaviour>("engine.AudioSource")
      .property(
          "clip", [](const AudioSource& s) { return s.clip(); },
          [](AudioSource& s, Clip c) { s.set_clip(std::move(c)); })
      .property("volume", &AudioSource::volume, &AudioSource::set_volume)
      .field<&AudioSource::mute>("mute")
      .field<&AudioSource::loop>("loop")
      .field<&AudioSource::playOnAwake>("playOnAwake")
      .field<&AudioSource::outputAudioMixerGroup>("outputAudioMixerGroup")
      .property("isPlaying", &AudioSource::isPlaying)
      .property("time", &AudioSource::time, &AudioSource::set_time)
      .method<&AudioSource::Play>("Play")
      .method<&AudioSource::Stop>("Stop")
      .method<&AudioSource::Pause>("Pause")
      .method<&AudioSource::UnPause>("UnPause")
      .method("PlayOneShot", [](AudioSource& s, Clip clip, std::optional<float> volumeScale) {
        s.PlayOneShot(std::move(clip), volumeScale.value_or(1.0f));
      });

  // The player's groups, indexed from 0 as the play calls' mixerIndex is.
  b.Class<Groups>("engine.AudioMixerGroupArray")
      .property("Length", [](const Groups& a) { return static_cast<int32_t>(a.items.size()); })
      .indexer(
          [](const Groups& a, int64_t i) {
            check_group_index(a, i);
            return a.items[static_cast<size_t>(i)];
          },
          [](Groups& a, int64_t i, Group g) {
            check_group_index(a, i);
            a.items[static_cast<size_t>(i)] = std::move(g);
          })
      .meta("__len", [](const Groups& a) { return static_cast<int32_t>(a.items.size()); });
}

// Sources cross as objects that read as nil once destroyed; a script may put another in.
template <engine::Ref<AudioSource> SoundPlayer::*Member>
auto source_property() {
  return std::make_pair([](const SoundPlayer& p) { return (p.*Member).get(); },
                        [](SoundPlayer& p, AudioSource* s) { p.*Member = engine::Ref<AudioSource>(s); });
}

void bind_sound_player(Binder& b) {
  b.Class<SoundManager>("SoundManager")
      .function("Instance", [] { return SoundManager::Instance(); })
      .method("Init", [](SoundManager& m) { m.Init(); })
      .property("SoundObj", [](const SoundManager& m) { return m.SoundObj.get(); });

  auto [effectGet, effectSet] = source_property<&SoundPlayer::audioSource>();
  auto [musicGet, musicSet] = source_property<&SoundPlayer::audioMusicSource>();
  auto [music2Get, music2Set] = source_property<&SoundPlayer::audioMusicSource_2>();
  b.Class<SoundPlayer, engine::Behaviour>("SoundPlayer")
      .static_property("Instance", [] { return SoundPlayer::Instance(); })
      .constant("slowTime", SoundPlayer::slowTime)
      .constant("slowTimeUpdateInterval", SoundPlayer::slowTimeUpdateInterval)
      .field<&SoundPlayer::currentBackgroundAudioID>("currentBackgroundAudioID")
      .field<&SoundPlayer::currentBackgroundAudioID_2>("currentBackgroundAudioID_2")
      .property("audioSource", effectGet, effectSet)
      .property("audioMusicSource", musicGet, musicSet)
      .property("audioMusicSource_2", music2Get, music2Set)
      .field<&SoundPlayer::audioMixer>("audioMixer")
      .property(
          "mixerGroup", [](const SoundPlayer& p) { return std::make_shared<Groups>(Groups{p.mixerGroup}); },
          [](SoundPlayer& p, std::vector<Group> groups) { p.mixerGroup = std::move(groups); })
      .field<&SoundPlayer::slowTimer>("slowTimer")
      .field<&SoundPlayer::nowVolume>("nowVolume")
      .field<&SoundPlayer::slowIsInit>("slowIsInit")
      .field<&SoundPlayer::inSetSoundVolumeByTime>("inSetSoundVolumeByTime")
      .method("Has", [](const SoundPlayer& p, int32_t id) { return p.Has(id); })
      .method<&SoundPlayer::PlayOneShot>("PlayOneShot")
      .method<&SoundPlayer::PlayOneShotWithClip>("PlayOneShotWithClip")
      .method<&SoundPlayer::GetSoundCourse>("GetSoundCourse")
      .method<&SoundPlayer::SetSoundCourse>("SetSoundCourse")
      .method<&SoundPlayer::SetSoundMute>("SetSoundMute")
      .method<&SoundPlayer::SetSoundEffectMute>("SetSoundEffectMute")
      .method<&SoundPlayer::SetSoundEffectVolume>("SetSoundEffectVolume")
      .method<&SoundPlayer::StopSoundMusic>("StopSoundMusic")
      .method<&SoundPlayer::StartSoundMusic>("StartSoundMusic")
      .method<&SoundPlayer::PlayBackgroundMusic>("PlayBackgroundMusic")
      .method<&SoundPlayer::PlayBackgroundMusicWithClip>("PlayBackgroundMusicWithClip")
      .method<&SoundPlayer::GetBGMCourse>("GetBGMCourse")
      .method<&SoundPlayer::SetBGMCourse>("SetBGMCourse")
      .method<&SoundPlayer::GetLastBackgroundMusicID>("GetLastBackgroundMusicID")
      .method<&SoundPlayer::StopBackgroundMusic>("StopBackgroundMusic")
      .method<&SoundPlayer::StartBackgroundMusic>("StartBackgroundMusic")
      .method<&SoundPlayer::SetMusicVolume>("SetMusicVolume")
      .method<&SoundPlayer::SetMusicMute>("SetMusicMute")
      .method<&SoundPlayer::PlayBackgroundMusic_2>("PlayBackgroundMusic_2")
      .method<&SoundPlayer::PlayBackgroundMusicWithClip_2>("PlayBackgroundMusicWithClip_2")
      .method<&SoundPlayer::GetBGMCourse_2>("GetBGMCourse_2")
      .method<&SoundPlayer::SetBGMCourse_2>("SetBGMCourse_2")
      .method<&SoundPlayer::StopBackgroundMusic_2>("StopBackgroundMusic_2")
      .method<&SoundPlayer::SetSoundVolumeByTime>("SetSoundVolumeByTime");
}

}  // namespace

void BindAudio(Binder& b) {
  bind_audio_source(b);
  bind_sound_player(b);
}

}  // namespace kel::bindings
