// Loads the game's audio mixer ("Sounds/b_music/AudioMixer.mixer") once and hands it, with its
// groups under "Master", to the sound player. The class has no instances: the mixer is held for
// the rest of the process.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/content/audio_mixer.h"

namespace K4Engine {

class K4AudioMixerLoader {
 public:
  using MixerGroups = std::vector<std::shared_ptr<engine::AudioMixerGroup>>;
  // Where the mixer goes: the sound player sets this when it exists (it receives the mixer and
  // its "Master" groups). Until then a loaded mixer is only held.
  using SoundPlayerSink =
      std::function<void(const std::shared_ptr<engine::AudioMixer>& mixer, const MixerGroups& groups)>;

  static constexpr const char* kMixerAddress = "Sounds/b_music/AudioMixer.mixer";

  // Gives the held mixer to the sound player; loads it first (Sync) on the first call. A failed
  // load leaves everything as it was, so a later call tries again.
  static void AudioMixerInit();

  static void SetSoundPlayerSink(SoundPlayerSink sink) { s_SoundPlayerSink = std::move(sink); }
  static const std::shared_ptr<engine::AudioMixer>& audioMixer() { return s_audioMixer; }
  // The mixer's groups matching "Master"; empty until the mixer is loaded.
  static const MixerGroups& mixerGroup() { return s_mixerGroup; }
  static bool HasMixerGroups() { return s_HasMixerGroups; }
  // Forgets the held mixer (tests; a new interpreter does not need this).
  static void ResetForTests();

 private:
  static void GiveToSoundPlayer();

  static inline std::shared_ptr<engine::AudioMixer> s_audioMixer;
  static inline MixerGroups s_mixerGroup;
  static inline bool s_HasMixerGroups = false;
  static inline SoundPlayerSink s_SoundPlayerSink;
};

}  // namespace K4Engine
