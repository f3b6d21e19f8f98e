// The audio component types data files can name: engine.AudioSource.
#pragma once

namespace engine {

class ComponentRegistry;
void register_audio_components(ComponentRegistry& registry);

}  // namespace engine
