// Registers the utilities' component types (routine runners, the scene object pool, the frame
// rate overlay) with a component registry.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace K4Engine {

void register_util_components(engine::ComponentRegistry& registry);

}  // namespace K4Engine
