#include "engine/audio/audio_registration.h"

#include "engine/audio/audio_source.h"
#include "engine/content/audio_clip.h"
#include "engine/content/component_registry.h"

namespace engine {

void register_audio_components(ComponentRegistry& r) {
  // The output group is chosen in code (a mixer's groups are not assets of their own).
  r.add<AudioSource>(AudioSource::kTypeName)
      .property<std::shared_ptr<AudioClip>>(
          "clip", [](const AudioSource& s) { return s.clip(); },
          [](AudioSource& s, std::shared_ptr<AudioClip> c) { s.set_clip(std::move(c)); })
      .property<float>(
          "volume", [](const AudioSource& s) { return s.volume(); }, [](AudioSource& s, float v) { s.set_volume(v); })
      .field("mute", &AudioSource::mute)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake);
}

}  // namespace engine
