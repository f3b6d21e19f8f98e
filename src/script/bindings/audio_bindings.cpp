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

// Placed at global scope, ahead of the namespace, so the plain name SoundManager refers to the
// program's own class. The class is bound below without a base, whereas SoundPlayer and
// AudioSource are bound as kinds of engine::Behaviour.
KEL_SCRIPT_PROCESS_LIFETIME(SoundManager);

namespace kel::bindings {

namespace {

using bridge::Binder;
using engine::AudioSource;
using Clip = std::shared_ptr<engine::AudioClip>;
using Group = std::shared_ptr<engine::AudioMixerGroup>;
using Groups = bridge::HostArray<Group>;

// The gate both halves of the group array's indexer pass through before they touch the vector.
// With 3 groups, 0, 1 and 2 pass, while -1 and 3 throw; with no groups, every index throws, 0
// included.
void check_group_index(const Groups& a, int64_t i) {
  // The sign is tested first, so the cast to size_t sees only values from 0 up and the comparison
  // is made between unsigned numbers.
  if (i < 0 || static_cast<size_t>(i) >= a.items.size())
    throw std::out_of_range("index " + std::to_string(i) + " is outside the array of " +
                            std::to_string(a.items.size()) + " groups");
}

// Registers the source class and then the array class that SoundPlayer.mixerGroup hands out.
// Members with work behind them (clip, volume, time) go through the source's getters and setters,
// while mute, loop, playOnAwake and the output group are bound as plain fields. isPlaying is given
// a getter alone.
void bind_audio_source(Binder& b) {
  // Naming engine::Behaviour as the base is what ties enabled, gameObject, GetComponent and the
  // routine calls to a source. That base is bound by the "engine" row of the module table, which
  // comes before "audio".
  b.Class<AudioSource, engine::Behaviour>("engine.AudioSource",
                                          "A component that plays a sound clip into an output group of the mixer.")
      .property(
          "clip", "The clip it plays; setting one stops the source and rewinds it.",
          [](const AudioSource& s) { return s.clip(); }, [](AudioSource& s, Clip c) { s.set_clip(std::move(c)); })
      .property("volume", "The volume, 0 to 1.", &AudioSource::volume, &AudioSource::set_volume)
      .field<&AudioSource::mute>("mute", "Whether it is muted (it goes on moving through the clip).")
      .field<&AudioSource::loop>("loop", "Whether the clip starts again at its end.")
      .field<&AudioSource::playOnAwake>("playOnAwake", "Whether the clip starts when the source wakes.")
      .field<&AudioSource::outputAudioMixerGroup>("outputAudioMixerGroup",
                                                  "The mixer group it plays into, or nil for the master output.")
      .property("isPlaying", "Whether the clip is playing.", &AudioSource::isPlaying)
      .property("time", "The position in the clip, in seconds.", &AudioSource::time, &AudioSource::set_time)
      .method<&AudioSource::Play>(
          "Play",
          "Plays the clip from the held position (from the start after Stop); starts over when already playing.")
      .method<&AudioSource::Stop>("Stop", "Stops and rewinds.")
      .method<&AudioSource::Pause>("Pause", "Pauses, keeping the position.")
      .method<&AudioSource::UnPause>("UnPause", "Goes on after Pause.")
      .method("PlayOneShot",
              {"Plays a clip once over the source's own clip, scaled by volumeScale (default 1).", "clip, volumeScale"},
              [](AudioSource& s, Clip clip, std::optional<float> volumeScale) {
                // A lambda stands here instead of the member itself so that a left-out scale can
                // be filled in. PlayOneShot(clip) passes 1.0 and PlayOneShot(clip, 0.5) passes
                // 0.5; an explicit 0 stays 0, because only an absent value is replaced. The clip
                // is moved on, since this call has no further use for its reference.
                s.PlayOneShot(std::move(clip), volumeScale.value_or(1.0f));
              });

  // The player's groups, indexed from 0 as the play calls' mixerIndex is.
  b.Class<Groups>("engine.AudioMixerGroupArray",
                  "The mixer groups of the sound player, indexed from 0 as the play calls' mixerIndex is.")
      .property("Length", "The number of groups.", [](const Groups& a) { return static_cast<int32_t>(a.items.size()); })
      .indexer(
          "The group at an index from 0; assigning replaces it; an index outside the array is an error.",
          [](const Groups& a, int64_t i) {
            // Must come before the access: operator[] on a vector does no range check of its own.
            check_group_index(a, i);
            // Returns another shared pointer to the same group, so the script and the array refer
            // to one mixer group, not to two copies.
            return a.items[static_cast<size_t>(i)];
          },
          [](Groups& a, int64_t i, Group g) {
            // The same check on writing means that an assignment can replace a group but not
            // append one: with 3 groups, writing index 3 throws and leaves the array as it was.
            check_group_index(a, i);
            // Changes this array only, and drops its reference to the group that stood there. An
            // array read from SoundPlayer.mixerGroup holds a copy of the player's list, so a
            // replacement reaches the player only when the list is assigned back to mixerGroup. An
            // empty group pointer is stored as it comes, without a check.
            a.items[static_cast<size_t>(i)] = std::move(g);
          })
      .meta("__len", "The number of groups (#array).",
            [](const Groups& a) { return static_cast<int32_t>(a.items.size()); });
}

// Sources cross as objects that read as nil once destroyed; a script may put another in.
template <engine::Ref<AudioSource> SoundPlayer::*Member>
auto source_property() {
  // The member is a template argument, so neither lambda captures anything and each field gets its
  // own pair of functions. The getter unwraps the reference to a plain pointer; the setter wraps
  // the given pointer in a new reference and does not touch the source that was there before.
  return std::make_pair([](const SoundPlayer& p) { return (p.*Member).get(); },
                        [](SoundPlayer& p, AudioSource* s) { p.*Member = engine::Ref<AudioSource>(s); });
}

// Registers the manager that makes the sound object and then the player that scripts talk to. The
// player's properties hand out AudioSource objects and group arrays, the two types
// bind_audio_source registers.
void bind_sound_player(Binder& b) {
  // Instance is bound as a function here, so scripts call it with parentheses, while
  // SoundPlayer.Instance below is a static property and is read without them. SoundObj has only a
  // getter, so scripts can look at the object but not put another in its place.
  b.Class<SoundManager>("SoundManager",
                        "Makes and keeps the sound player's object from the built-in resource SoundManager.prefab.")
      .function("Instance", "The sound manager.", [] { return SoundManager::Instance(); })
      .method("Init", "Makes the SoundManager object (once) and keeps it across scene loads.",
              [](SoundManager& m) { m.Init(); })
      .property("SoundObj", "The SoundManager object, once made.",
                [](const SoundManager& m) { return m.SoundObj.get(); });

  // Each pair is split into getter and setter up front, because the property calls in the chain
  // below take them as two separate arguments.
  auto [effectGet, effectSet] = source_property<&SoundPlayer::audioSource>();
  // A separate instantiation from the one above: the two getters have different types and read
  // different fields, although their code is the same.
  auto [musicGet, musicSet] = source_property<&SoundPlayer::audioMusicSource>();
  auto [music2Get, music2Set] = source_property<&SoundPlayer::audioMusicSource_2>();
  // Most entries bind the player's member directly; the few lambdas adapt types. Reading
  // mixerGroup builds a new Groups object around a copy of the vector on each read, so a script
  // that walks the list does better to read it once and keep it. Assigning moves a whole new
  // vector in, whatever its length, so mixerIndex values used afterwards count within the new
  // list. The fade's state (slowTimer, nowVolume, slowIsInit, inSetSoundVolumeByTime) is bound as
  // bare fields with no setter function between, whereas the course, mute and volume settings go
  // through the player's methods.
  b.Class<SoundPlayer, engine::Behaviour>(
       "SoundPlayer", "Sound effects and two music channels with fades; scripts use host.SoundPlayer.Instance.")
      .static_property("Instance", "The sound player, or nil before the SoundManager is made.",
                       [] { return SoundPlayer::Instance(); })
      .constant("slowTime", "Seconds the automatic music fade takes.", SoundPlayer::slowTime)
      .constant("slowTimeUpdateInterval", "Seconds between two steps of the automatic music fade.",
                SoundPlayer::slowTimeUpdateInterval)
      .field<&SoundPlayer::currentBackgroundAudioID>("currentBackgroundAudioID", "The id of the music on channel 1.")
      .field<&SoundPlayer::currentBackgroundAudioID_2>("currentBackgroundAudioID_2",
                                                       "The id of the music on channel 2.")
      .property("audioSource", "The source that plays the effects.", effectGet, effectSet)
      .property("audioMusicSource", "The source of music channel 1.", musicGet, musicSet)
      .property("audioMusicSource_2", "The source of music channel 2.", music2Get, music2Set)
      .field<&SoundPlayer::audioMixer>("audioMixer", "The audio mixer.")
      .property(
          "mixerGroup", "The mixer's groups under Master, indexed from 0 (a copy; assigning replaces them).",
          [](const SoundPlayer& p) { return std::make_shared<Groups>(Groups{p.mixerGroup}); },
          [](SoundPlayer& p, std::vector<Group> groups) { p.mixerGroup = std::move(groups); })
      .field<&SoundPlayer::slowTimer>("slowTimer", "Seconds since the last step of the automatic fade.")
      .field<&SoundPlayer::nowVolume>("nowVolume", "The music volume the fade has reached.")
      .field<&SoundPlayer::slowIsInit>("slowIsInit", "Whether the automatic fade has started.")
      .field<&SoundPlayer::inSetSoundVolumeByTime>("inSetSoundVolumeByTime",
                                                   "Whether a timed fade (SetSoundVolumeByTime) is running.")
      .method("Has", {"Whether a sound of that id is known.", "id"},
              [](const SoundPlayer& p, int32_t id) { return p.Has(id); })
      .method<&SoundPlayer::PlayOneShot>(
          "PlayOneShot", {"Plays the effect with that id once into the mixer group at mixerIndex.", "id, mixerIndex"})
      .method<&SoundPlayer::PlayOneShotWithClip>(
          "PlayOneShotWithClip",
          {"Plays a clip once as the effect with that id into the mixer group at mixerIndex.", "id, mixerIndex, clip"})
      .method<&SoundPlayer::GetSoundCourse>("GetSoundCourse", "The effects' volume setting, 0 to 1.")
      .method<&SoundPlayer::SetSoundCourse>("SetSoundCourse", {"Sets the effects' volume setting, 0 to 1.", "course"})
      .method<&SoundPlayer::SetSoundMute>("SetSoundMute", {"Mutes or unmutes the effects.", "mute"})
      .method<&SoundPlayer::SetSoundEffectMute>("SetSoundEffectMute", {"Mutes or unmutes the effects' source.", "mute"})
      .method<&SoundPlayer::SetSoundEffectVolume>("SetSoundEffectVolume",
                                                  {"Sets the effects' source volume, 0 to 1.", "volume"})
      .method<&SoundPlayer::StopSoundMusic>("StopSoundMusic", "Stops the effects.")
      .method<&SoundPlayer::StartSoundMusic>("StartSoundMusic", "Starts the effects' source again.")
      .method<&SoundPlayer::PlayBackgroundMusic>(
          "PlayBackgroundMusic",
          {"Plays the music with that id on channel 1 into the mixer group at mixerIndex.", "id, mixerIndex"})
      .method<&SoundPlayer::PlayBackgroundMusicWithClip>(
          "PlayBackgroundMusicWithClip",
          {"Plays a clip as the music with that id on channel 1.", "id, mixerIndex, clip"})
      .method<&SoundPlayer::GetBGMCourse>("GetBGMCourse", "Channel 1's volume setting, 0 to 1.")
      .method<&SoundPlayer::SetBGMCourse>("SetBGMCourse", {"Sets channel 1's volume setting, 0 to 1.", "course"})
      .method<&SoundPlayer::GetLastBackgroundMusicID>("GetLastBackgroundMusicID",
                                                      "The id of the music played last on channel 1.")
      .method<&SoundPlayer::StopBackgroundMusic>("StopBackgroundMusic", "Stops channel 1.")
      .method<&SoundPlayer::StartBackgroundMusic>("StartBackgroundMusic", "Starts channel 1 again.")
      .method<&SoundPlayer::SetMusicVolume>("SetMusicVolume", {"Sets channel 1's volume, 0 to 1.", "volume"})
      .method<&SoundPlayer::SetMusicMute>("SetMusicMute", {"Mutes or unmutes channel 1.", "mute"})
      .method<&SoundPlayer::PlayBackgroundMusic_2>(
          "PlayBackgroundMusic_2",
          {"Plays the music with that id on channel 2 into the mixer group at mixerIndex.", "id, mixerIndex"})
      .method<&SoundPlayer::PlayBackgroundMusicWithClip_2>(
          "PlayBackgroundMusicWithClip_2",
          {"Plays a clip as the music with that id on channel 2.", "id, mixerIndex, clip"})
      .method<&SoundPlayer::GetBGMCourse_2>("GetBGMCourse_2", "Channel 2's volume setting, 0 to 1.")
      .method<&SoundPlayer::SetBGMCourse_2>("SetBGMCourse_2", {"Sets channel 2's volume setting, 0 to 1.", "course"})
      .method<&SoundPlayer::StopBackgroundMusic_2>("StopBackgroundMusic_2", "Stops channel 2.")
      .method<&SoundPlayer::SetSoundVolumeByTime>(
          "SetSoundVolumeByTime", {"Fades channel 1 from startValue to endValue over that many seconds of game time.",
                                   "startValue, endValue, seconds"});
}

}  // namespace

// Stands outside the unnamed namespace because bindings_modules.cpp declares it by this name and
// links to it; the two helpers above stay private to this source file.
void BindAudio(Binder& b) {
  bind_audio_source(b);
  // Runs second, so that AudioSource and the group array are already registered when the player's
  // properties that use them are bound.
  bind_sound_player(b);
}

}  // namespace kel::bindings
