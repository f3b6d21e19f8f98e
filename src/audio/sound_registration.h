// The sound player's component type for data files: SoundPlayer, with its three sources.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace kel::audio {
void register_sound_components(engine::ComponentRegistry& registry);
}
