/*
 * Ties three SoundPlayer members to the names component data uses for them, so changing a string
 * here breaks the link to that data.
 */
#include "audio/sound_registration.h"

#include "audio/sound_player.h"
#include "engine/content/component_registry.h"

namespace kel::audio {

void register_sound_components(engine::ComponentRegistry& r) {
  r.add<SoundPlayer>(SoundPlayer::kTypeName)
      .field("audioSource", &SoundPlayer::audioSource)
      .field("audioMusicSource", &SoundPlayer::audioMusicSource)
      .field("audioMusicSource_2", &SoundPlayer::audioMusicSource_2);
}

}  // namespace kel::audio
