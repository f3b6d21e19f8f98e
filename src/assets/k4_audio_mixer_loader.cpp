#include "assets/k4_audio_mixer_loader.h"

#include "assets/k4_asset_loader.h"

namespace K4Engine {

void K4AudioMixerLoader::GiveToSoundPlayer() {
  if (s_SoundPlayerSink) s_SoundPlayerSink(s_audioMixer, s_mixerGroup);
}

void K4AudioMixerLoader::AudioMixerInit() {
  if (s_HasMixerGroups) {
    GiveToSoundPlayer();
    return;
  }
  // The asset loader is never released: the mixer stays loaded for the rest of the process.
  K4AssetLoader::Load(
      kMixerAddress,
      [](bool isOk, const std::shared_ptr<engine::Object>& asset) {
        auto mixer = std::dynamic_pointer_cast<engine::AudioMixer>(asset);
        // Something other than a mixer at the address counts as a failed load.
        if (!isOk || !mixer) return;
        s_audioMixer = std::move(mixer);
        s_mixerGroup = s_audioMixer->FindMatchingGroups("Master");
        s_HasMixerGroups = true;
        GiveToSoundPlayer();
      },
      K4Loader::E_LoadMode::Sync);
}

void K4AudioMixerLoader::ResetForTests() {
  s_audioMixer.reset();
  s_mixerGroup.clear();
  s_HasMixerGroups = false;
  s_SoundPlayerSink = nullptr;
}

}  // namespace K4Engine
