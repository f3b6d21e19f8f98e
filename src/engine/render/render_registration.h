// The scene rendering components data files can name: engine.Camera, engine.MeshFilter,
// engine.MeshRenderer and engine.Animation.
#pragma once

namespace engine {

class ComponentRegistry;

void register_render_components(ComponentRegistry& registry);

}  // namespace engine
